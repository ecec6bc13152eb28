/*
 * Opens an SDL window, or wraps a host's X window, gives it an OpenGL ES 3 context and connects it
 * to the engine's screen, input and text state. PumpEvents first carries out pending orientation
 * and sleep requests, then turns the queued SDL events into engine calls with positions in render
 * pixels. Size changes from a request, a window event or the host all pass through UpdateSize,
 * which publishes size, orientation, safe area and resolution together. Open must have succeeded
 * before anything else is called, since the other methods use its SDL handles unchecked.
 */
#include "platform/device/Window.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/TextInput.h"

#include <SDL.h>
#include <cstdlib>
#include <epoxy/gl.h>

namespace platform {
namespace {

constexpr const char* TAG = "Window";

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

} // namespace

struct Window::SdlHandles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    // Checked before SDL starts, so that the user reads advice about --headless instead of a bare
    // SDL error.
    if (!settings.headless && !HasDisplay()) {
        error = "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set). "
                "To run without a display, add --headless (for example: nerilo --headless --virtual-time "
                "--seconds 10 --screenshot tank.png).";
        return nullptr;
    }
    // SDL picks its video driver while the subsystem starts, so these hints have to be set before
    // SDL_InitSubSystem.
    if (settings.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else if (settings.host != nullptr) {
        // Only X11 can draw into another program's X window; GL on it needs the hint.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    }
    // A failure here returns before a Window exists, so no destructor quits a subsystem that never
    // started. After this point every early return destroys the Window, whose destructor balances
    // this call.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = engine::Concat("Could not start SDL video: ", SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context; setting them later
    // would not change either. Depth and stencil take 24 + 8 bits, the 4 bytes a pixel that
    // surfaceDepth saves.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, settings.surfaceDepth ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, settings.surfaceDepth ? 8 : 0);

    std::unique_ptr<Window> window(new Window());
    // Set right after construction, because the destructor takes missing handles to mean that
    // there is nothing to shut down.
    window->_sdl = std::make_unique<SdlHandles>();
    window->_headless = settings.headless;
    window->_cutout = settings.cutout;
    window->_fixedSize = settings.fullscreen || settings.host != nullptr;
    window->_host = settings.host;
    if (window->_host != nullptr) {
        // The X window id itself travels in the pointer argument; it is a number, not an address
        // to read from.
        window->_sdl->window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(window->_host->id()));
    } else {
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        int width = settings.width;
        int height = settings.height;
        SDL_DisplayMode desktop{};
        if (settings.fullscreen) {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            // Without a window manager to carry out the full-screen request the window keeps the size
            // it was made with, so it is made as large as the screen.
            if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
                width = desktop.w;
                height = desktop.h;
            }
        }
        window->_sdl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                                SDL_WINDOWPOS_CENTERED, width, height, flags);
    }
    if (window->_sdl->window == nullptr) {
        error = engine::Concat("Could not open the window: ", SDL_GetError());
        return nullptr;
    }
    window->_sdl->context = SDL_GL_CreateContext(window->_sdl->window);
    if (window->_sdl->context == nullptr) {
        error = engine::Concat("Could not create an OpenGL ES 3 context: ", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->_sdl->window, window->_sdl->context);
    // Vsync would tie the frame rate to the display; the frame loop keeps its own 30 frames per second.
    SDL_GL_SetSwapInterval(0);
    // The desktop lets the screen sleep unless the game asks otherwise.
    SDL_EnableScreenSaver();
    // Covers both full screen and a host's window.
    if (window->_fixedSize) {
        SDL_ShowCursor(SDL_DISABLE);
    }
    // Matches the initial _appliedRequest, so the first pump finds no orientation to apply until
    // game code asks for one.
    engine::Screen::set_orientation(engine::ScreenOrientation::AutoRotation);
    // Fills Screen before the caller sees the window. The stored size starts at 0x0, so any real
    // size counts as changed and is logged.
    window->UpdateSize();
    engine::Log::Info(TAG, engine::Concat("opened ", window->_width, "x", window->_height, " with ",
                                          window->glVersion(), settings.headless ? " (headless)" : ""));
    return window;
}

// Tears down in reverse order of creation: context, window, subsystem. Members go only after this
// body, so the reference to the host, and with it the host's X connection, outlasts the SDL window
// drawn on it.
Window::~Window() {
    if (_sdl == nullptr) {
        return;
    }
    if (_sdl->context != nullptr) {
        SDL_GL_DeleteContext(_sdl->context);
    }
    if (_sdl->window != nullptr) {
        SDL_DestroyWindow(_sdl->window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Needs the context to be current; glGetString can give null without one, which becomes "unknown".
std::string Window::glVersion() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr ? version : "unknown";
}

// Publishes everything even when the size is the same, because a switch between the two landscape
// sides changes orientation and margins but not the shape. For example, 960x540 with
// _lastLandscape at LandscapeLeft reports LandscapeLeft, and a portrait top margin of 80 becomes
// the left margin.
void Window::UpdateSize() {
    int width = 0;
    int height = 0;
    if (_host != nullptr) {
        // SDL does not follow a window it did not make; the drawing surface follows the host by itself.
        width = _host->width();
        height = _host->height();
    } else {
        SDL_GL_GetDrawableSize(_sdl->window, &width, &height);
    }
    // Compared before the members are overwritten; it decides only whether the new size is logged.
    bool changed = width != _width || height != _height;
    _width = width;
    _height = height;
    engine::Screen::SetSize(_width, _height);
    engine::ScreenOrientation orientation = ReportedOrientation(_width, _height, _lastLandscape);
    engine::Screen::SetReportedOrientation(orientation);
    CutoutMargins margins = TurnedMargins(_cutout, orientation);
    engine::Screen::SetSafeAreaMargins(margins.left, margins.right, margins.top, margins.bottom);
    SDL_DisplayMode mode{};
    // Stays at 60 when SDL cannot read the mode or gives a rate of 0, which means unspecified.
    int refreshRate = 60;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) {
        refreshRate = mode.refresh_rate;
    }
    engine::Screen::set_currentResolution({_width, _height, refreshRate});
    if (changed) {
        engine::Log::Info(TAG, engine::Concat("screen ", _width, "x", _height, " ",
                                              engine::ToString(orientation), ", renders at ",
                                              engine::Screen::width(), "x", engine::Screen::height()));
    }
}

// Compares each request with the last one applied, so a request acts once and a later resize by
// the user is not undone every frame.
void Window::ApplyScreenRequests() {
    if (_fixedSize) {
        // Neither a fixed orientation nor the screen's sleep is the app's to change here: the screen
        // or the host program decides both.
        return;
    }
    engine::ScreenOrientation request = engine::Screen::requestedOrientation();
    if (request != _appliedRequest) {
        _appliedRequest = request;
        // Stored before the size is updated, since UpdateSize reads it to choose the landscape
        // side. A portrait request leaves it alone, so the side is remembered.
        if (request == engine::ScreenOrientation::LandscapeLeft ||
            request == engine::ScreenOrientation::LandscapeRight) {
            _lastLandscape = request;
        }
        // At 540x960 a LandscapeLeft request gives 960x540 and resizes the window; at 960x540 it
        // gives nothing and only the reported state is refreshed.
        if (auto turned = TurnedSize(_width, _height, request)) {
            SetSize(turned->x, turned->y);
        } else {
            // Same shape, but landscape-left and -right differ in what the device reports.
            UpdateSize();
        }
    }
    // Open enabled the screen saver, which agrees with the initial SystemSetting, so SDL is called
    // only on a real change.
    engine::SleepTimeout sleep = engine::Screen::sleepTimeout();
    if (sleep != _appliedSleep) {
        _appliedSleep = sleep;
        if (sleep == engine::SleepTimeout::NeverSleep) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    }
}

// Reads the size back instead of storing the arguments, because the drawable can differ from the
// requested size, as on a high-DPI display. Screen is up to date on return, without waiting for
// SDL's size event.
void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(_sdl->window, width, height);
    UpdateSize();
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(_sdl->window);
}

// Requests are applied first, so the pointer scales below are computed from the size after a turn.
WindowEvents Window::PumpEvents() {
    ApplyScreenRequests();
    WindowEvents events;
    // Mouse positions come in window points with the origin at the top left; the game wants render
    // pixels from the bottom left.
    int pointsWide = 0;
    int pointsHigh = 0;
    SDL_GetWindowSize(_sdl->window, &pointsWide, &pointsHigh);
    // With 540x960 points and a 1080x1920 drawable both scales are 2, so a mouse at (100, 200)
    // becomes (200, 1520) before WindowToRender. A window of zero points falls back to 1 to avoid
    // dividing by zero.
    float scaleX = pointsWide > 0 ? static_cast<float>(_width) / static_cast<float>(pointsWide) : 1.0f;
    float scaleY = pointsHigh > 0 ? static_cast<float>(_height) / static_cast<float>(pointsHigh) : 1.0f;
    auto toPixels = [&](float x, float y) {
        return engine::Screen::WindowToRender({x * scaleX, static_cast<float>(_height) - y * scaleY});
    };
    // SDL gives finger positions as fractions of the window from the top left, so no point scale
    // applies: (0.25, 0.25) on 1080x1920 becomes (270, 1440).
    auto fingerToPixels = [&](float x, float y) {
        return engine::Screen::WindowToRender(
            {x * static_cast<float>(_width), (1.0f - y) * static_cast<float>(_height)});
    };

    // Typed text flows only while an input field has the focus (a phone then shows its keyboard).
    engine::TextInput::BeginFrame();
    // Acts only when SDL and the engine disagree, so SDL is not started or stopped again every
    // frame.
    if (engine::TextInput::active() != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (engine::TextInput::active()) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }

    if (_host != nullptr) {
        // Copied before Gone(), which reads the host's pending events and may overwrite its width
        // and height.
        const int width = _host->width();
        const int height = _host->height();
        events.quitRequested = _host->Gone();
        if (events.quitRequested) {
            engine::Log::Info(TAG, "the host window is gone");
        }
        if (width != _host->width() || height != _host->height()) {
            UpdateSize();
        }
    }
    SDL_Event event;
    // Empties the whole queue in one frame. Nothing in the loop sets quitRequested back to false,
    // so a vanished host still ends the run.
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT:
            events.quitRequested = true;
            break;
        case SDL_KEYDOWN:
            // Key repeats are ignored, so holding the key down goes back only once.
            if ((event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) &&
                event.key.repeat == 0) {
                engine::Input::PressBack();
            }
            if (event.key.keysym.sym == SDLK_F12 && event.key.repeat == 0) {
                events.debugKey = true;
            }
            // Repeats count here, unlike for the back key, so a held Backspace goes on deleting.
            if (engine::TextInput::active() && event.key.keysym.sym == SDLK_BACKSPACE) {
                engine::TextInput::PressBackspace();
            }
            if (engine::TextInput::active() &&
                (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)) {
                engine::TextInput::PressEnter();
            }
            break;
        case SDL_TEXTINPUT:
            // Drops text that was still queued when the field lost its focus.
            if (engine::TextInput::active()) {
                engine::TextInput::Type(event.text.text);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report touches as mouse events under this id. The finger cases below
            // handle touches, so letting these through would count one touch twice.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                engine::Input::PressPointer(
                    toPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                engine::Input::MovePointer(
                    toPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                engine::Input::ReleasePointer(
                    toPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                // A flipped wheel delivers its values negated; the sign turns them back, so y = -1
                // arrives as 1.
                float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                engine::Input::ScrollWheel(
                    sign * glm::vec2(static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)));
            }
            break;
        case SDL_FINGERDOWN:
            // Finger id 0 becomes pointer 1. Press, move and release must add the same 1, or a
            // release would miss the pointer that was pressed.
            engine::Input::PressPointer(fingerToPixels(event.tfinger.x, event.tfinger.y),
                                        static_cast<int>(event.tfinger.fingerId) + 1);
            break;
        case SDL_FINGERMOTION:
            engine::Input::MovePointer(fingerToPixels(event.tfinger.x, event.tfinger.y),
                                       static_cast<int>(event.tfinger.fingerId) + 1);
            break;
        case SDL_FINGERUP:
            engine::Input::ReleasePointer(fingerToPixels(event.tfinger.x, event.tfinger.y),
                                          static_cast<int>(event.tfinger.fingerId) + 1);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            // SDL sends this for resizes by the user and by the program alike, so it can follow a
            // SetSize that has already updated Screen; the repeat is harmless and logs nothing.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                UpdateSize();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                // The last such event in a pump wins: minimised and then restored gives false.
                // With none, paused stays empty, which differs from false.
                events.paused = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                events.paused = false;
                break;
            default:
                break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            events.paused = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            events.paused = false;
            break;
        default:
            break;
        }
    }
    return events;
}

} // namespace platform
