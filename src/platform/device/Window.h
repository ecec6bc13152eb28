#pragma once

#include "platform/device/HostWindow.h"
#include "platform/device/Orientation.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

/// How the app's window is opened.
struct WindowSettings {
    int width = 540;  ///< pixels
    int height = 960; ///< pixels
    /// Draw through SDL's offscreen video driver: no display is needed, GL still runs (Mesa).
    bool headless = false;
    std::string title = "Nerilo";
    /// Cut-out margins to impose on the safe area (none on a desktop), as they lie in portrait.
    CutoutMargins cutout;
    /// Give the window's surface a depth and stencil buffer. A caller that draws every frame into a
    /// target of its own turns it off, which saves 4 bytes a pixel.
    bool surfaceDepth = true;
    /// Fill the screen instead of opening a window of the given size (a screensaver of its own).
    bool fullscreen = false;
    /// Draw into this window of another program (see HostWindow) instead of opening one; `width` and
    /// `height` are then the host's.
    std::shared_ptr<HostWindow> host = nullptr;
};

/// What the window heard while PumpEvents ran, beyond the input it hands to engine::Input.
struct WindowEvents {
    /// The window was closed, or the host window destroyed.
    bool quitRequested = false;
    /// Set when the window was minimised or hidden (true) or brought back (false) in this pump.
    std::optional<bool> paused;
    /// F12 was pressed: the developer tools' panel key.
    bool debugKey = false;
};

/// The app's one SDL window with its OpenGL ES 3 context. Owns SDL's video subsystem while it lives.
/// Pointer and key events are written into engine::Input (pixels, origin bottom left; the left mouse
/// button or the first finger is the primary pointer; Escape is the back key) and the window's drawable
/// size, orientation, safe area and display mode into engine::Screen. The window plays the phone's
/// display: its drawable size is the native size the game reads.
class Window {
public:
    /// Opens the window and makes its GL context current. On failure returns nothing and sets `error`
    /// to a message for the user (for example: no display and not headless).
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Carries out what game code asked of engine::Screen since the last frame (orientation, screen
    /// sleep), then reads every pending event. Call once at the start of a frame, after
    /// engine::Input::BeginFrame. Pointer positions are converted to render pixels.
    WindowEvents PumpEvents();
    /// Resizes the window (a scripted turn of the device or a fixed orientation) and updates Screen.
    void SetSize(int width, int height);
    /// Shows what was drawn this frame.
    void SwapBuffers();

    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }
    [[nodiscard]] bool headless() const { return _headless; }
    /// The GL version string of the context, e.g. "OpenGL ES 3.2 Mesa 22.3.6".
    [[nodiscard]] std::string glVersion() const;

private:
    Window() = default;
    void UpdateSize();
    void ApplyScreenRequests();

    struct SdlHandles;
    std::unique_ptr<SdlHandles> _sdl;
    int _width = 0;
    int _height = 0;
    bool _headless = false;
    CutoutMargins _cutout;
    engine::ScreenOrientation _appliedRequest = engine::ScreenOrientation::AutoRotation;
    engine::ScreenOrientation _lastLandscape = engine::ScreenOrientation::LandscapeLeft;
    engine::SleepTimeout _appliedSleep = engine::SleepTimeout::SystemSetting;
    /// Full screen or a host's window: its size follows the screen or the host, never the game's wishes.
    bool _fixedSize = false;
    std::shared_ptr<HostWindow> _host;
};

} // namespace platform
