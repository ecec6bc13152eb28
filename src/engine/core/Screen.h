#pragma once

namespace engine {

/// The size of the drawing surface in pixels, as game code reads it. Written by the platform layer when
/// the window is created or resized (and by tests).
class Screen {
public:
    static int width() { return _width; }
    static int height() { return _height; }
    static void SetSize(int width, int height) {
        _width = width;
        _height = height;
    }

private:
    static inline int _width = 540;
    static inline int _height = 960;
};

} // namespace engine
