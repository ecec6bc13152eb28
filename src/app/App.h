#pragma once

#include "app/Options.h"

#include <functional>

namespace engine {
class Scene;
}

namespace app {

/// Fills the scene with what the app shows; called once, after the window and GL are up.
using SceneBuilder = std::function<void(engine::Scene&)>;

/// Work that needs neither the window nor the scene (pictures painted on other threads); called once the
/// data folder and the save file are open, just before the window opens, so that it overlaps the start
/// of the graphics driver.
using EarlyStart = std::function<void()>;

/// Runs the app as the options say: opens the window, builds the scene, runs the frame loop until the
/// window closes or the frame/second limit is reached, plays the script and takes the screenshots.
/// Returns the process exit code: 0 on success, 1 when the window cannot open, 2 on bad input files or a
/// data folder that cannot be written, 3 when another process runs on the same data folder.
int Run(const Options& options, const SceneBuilder& buildScene, const EarlyStart& earlyStart = {});

} // namespace app
