#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// How the screen is turned. Portrait is taller than wide; landscape-left has the device's top on the
/// left, landscape-right on the right. AutoRotation is only a request: follow the device.
enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight, AutoRotation };

/// Whether the display may dim and sleep while the app runs.
enum class SleepTimeout { SystemSetting, NeverSleep };

/// A rectangle in pixels with the origin at the bottom left.
struct PixelRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

/// The main display: its native size in pixels and refresh rate in Hz.
struct DisplayMode {
    int width = 540;
    int height = 960;
    int refreshRate = 60;
};

/// The screen as game code reads it. width() and height() are the render resolution: the pixels the
/// scene is drawn in, which pointer positions and cameras use. It equals the window's drawable size
/// unless SetResolution lowered it, in which case the frame is drawn offscreen and scaled to the window.
/// The platform layer writes the window facts and carries out the requests (orientation, resolution,
/// sleep) at the start of each frame; tests write everything directly.
class Screen {
public:
    /// Render resolution in pixels.
    static int width() { return _renderWidth; }
    static int height() { return _renderHeight; }
    /// The window's drawable size in pixels.
    static int windowWidth() { return _windowWidth; }
    static int windowHeight() { return _windowHeight; }

    /// Platform: the window's drawable size changed (opened, resized, turned). A lowered resolution
    /// keeps its scale: it turns with the window and follows a resized one.
    static void SetSize(int width, int height);
    /// Renders at `width` x `height` pixels from now on, scaled to the window. When the window later
    /// turns or is resized, the render size keeps the same fraction of it.
    static void SetResolution(int width, int height);
    /// Renders at the window's own size again.
    static void ResetResolution();

    /// The render size a screen of `width` x `height` pixels gets when its shorter side is lowered to at
    /// most `maxShortSide`: both sides times min(maxShortSide / shorter side, 1), rounded to the nearest
    /// integer with halves to even.
    static glm::ivec2 LoweredResolution(int width, int height, int maxShortSide);

    /// Converts a position in window pixels (origin bottom left) to render pixels.
    static glm::vec2 WindowToRender(glm::vec2 windowPixels);

    /// The main display's native size and refresh rate. On the desktop the window plays the phone's
    /// display, so this is the window's drawable size.
    static DisplayMode currentResolution() { return _display; }
    static void set_currentResolution(DisplayMode mode) { _display = mode; }

    /// The part of the screen free of cut-outs and rounded corners, in render pixels (origin bottom left).
    static PixelRect safeArea();
    /// Platform: the cut-out margins of the current shape in window pixels.
    static void SetSafeAreaMargins(float left, float right, float top, float bottom);

    /// The orientation the screen is in now, as the device reports it.
    static ScreenOrientation orientation() { return _orientation; }
    /// Platform: the orientation the device reports.
    static void SetReportedOrientation(ScreenOrientation orientation) { _orientation = orientation; }
    /// Requests an orientation: fixed (portrait, landscape-left/right) or AutoRotation. Carried out by
    /// the platform at the start of the next frame.
    static void set_orientation(ScreenOrientation request) { _requested = request; }
    static ScreenOrientation requestedOrientation() { return _requested; }

    static SleepTimeout sleepTimeout() { return _sleepTimeout; }
    /// Carried out by the platform at the start of the next frame.
    static void set_sleepTimeout(SleepTimeout timeout) { _sleepTimeout = timeout; }

    /// Back to a 540 x 960 portrait window with nothing requested (tests).
    static void Reset();

private:
    static void UpdateRenderSize();

    static inline int _windowWidth = 540;
    static inline int _windowHeight = 960;
    static inline int _renderWidth = 540;
    static inline int _renderHeight = 960;
    static inline int _requestedWidth = 0; // 0: render at the window's size
    static inline int _requestedHeight = 0;
    static inline int _requestWindowWidth = 0; // the window's size when the resolution was set
    static inline int _requestWindowHeight = 0;
    static inline DisplayMode _display;
    static inline float _marginLeft = 0.0f;
    static inline float _marginRight = 0.0f;
    static inline float _marginTop = 0.0f;
    static inline float _marginBottom = 0.0f;
    static inline ScreenOrientation _orientation = ScreenOrientation::Portrait;
    static inline ScreenOrientation _requested = ScreenOrientation::AutoRotation;
    static inline SleepTimeout _sleepTimeout = SleepTimeout::SystemSetting;
};

/// "Portrait", "LandscapeLeft", "LandscapeRight" or "AutoRotation".
const char* ToString(ScreenOrientation orientation);

} // namespace engine
