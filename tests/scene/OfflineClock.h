#pragma once

namespace scene {

// Keeps the current build settings but names no time server, so the trusted clock asks nobody. Every
// scene test runs with it (a global test environment); a test that runs the app, which installs its own
// settings, calls it again in its scene builder.
void UseOfflineClock();

} // namespace scene
