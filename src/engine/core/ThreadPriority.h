#pragma once

namespace engine {

/// Lowers the calling thread's scheduling priority, so that work that can wait (music made ahead, pictures
/// painted for later) never takes a core from the frame: where every core is busy, the frame's threads run
/// first; where one is idle, the background work still gets it. Call it from the worker thread itself,
/// once, before its work. Does nothing where the system does not allow it.
void LowerThisThreadPriority();

} // namespace engine
