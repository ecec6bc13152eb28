#pragma once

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
};

/// What the window heard while PumpEvents ran, beyond the input it hands to engine::Input.
struct WindowEvents {
    bool quitRequested = false;
    /// Set when the window was minimised or hidden (true) or brought back (false) in this pump.
    std::optional<bool> paused;
};

/// The app's one SDL window with its OpenGL ES 3 context. Owns SDL's video subsystem while it lives.
/// Pointer and key events are written into engine::Input (pixels, origin bottom left; the left mouse
/// button or the first finger is the primary pointer; Escape is the back key) and the window's drawable
/// size into engine::Screen.
class Window {
public:
    /// Opens the window and makes its GL context current. On failure returns nothing and sets `error`
    /// to a message for the user (for example: no display and not headless).
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Reads every pending event. Call once at the start of a frame, after engine::Input::BeginFrame.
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

    struct SdlHandles;
    std::unique_ptr<SdlHandles> _sdl;
    int _width = 0;
    int _height = 0;
    bool _headless = false;
};

} // namespace platform
