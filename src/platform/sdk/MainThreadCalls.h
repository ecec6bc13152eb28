#pragma once

#include <functional>

namespace platform {

/// The services' next-frame dispatcher: work they finish on their own threads is handed back here, and
/// the frame loop runs it on the main thread, so that game code only ever sees service answers between
/// frames. Post is thread-safe; RunMainThreadCalls runs on the main thread, once per frame.
void PostToMainThread(std::function<void()> call);
/// Runs every call posted so far, in the order posted (calls posted meanwhile wait for the next frame).
/// In virtual time only those posted before the frame began (engine::WorkerTicket).
void RunMainThreadCalls();

} // namespace platform
