#pragma once

#include "platform/device/Window.h"

#include <memory>
#include <string>

// The offscreen window whose GL context a drawing benchmark needs, opened on first use and kept for the
// whole process (the size of the first call holds); null when the machine has no GL.
inline platform::Window* HeadlessContext(int width, int height) {
    static std::unique_ptr<platform::Window> window = [width, height] {
        std::string error;
        platform::WindowSettings settings;
        settings.width = width;
        settings.height = height;
        settings.headless = true;
        return platform::Window::Open(settings, error);
    }();
    return window.get();
}
