#include "platform/device/HostWindow.h"

#include "engine/core/Log.h"

#include <X11/Xlib.h>
#include <atomic>
#include <cstdio>

namespace platform {
namespace {

// Set when a request on any X connection of the process named a window that no longer exists. The host
// can be destroyed between two of the driver's requests; the default handler would end the process at
// once, and the frame loop should rather end the run as it always does.
std::atomic<bool> windowVanished{false};

int NoteVanishedWindow(Display* /*display*/, XErrorEvent* event) {
    if (event->error_code == BadWindow || event->error_code == BadDrawable) {
        windowVanished = true;
        return 0;
    }
    char text[256] = {};
    XGetErrorText(event->display, event->error_code, text, sizeof text);
    engine::Log::Error("Window", engine::Concat("X error: ", text));
    return 0;
}

} // namespace

struct HostWindow::Connection {
    Display* display = nullptr;
    ~Connection() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
};

std::unique_ptr<HostWindow> HostWindow::Watch(std::optional<unsigned long> id, std::string& error) {
    std::unique_ptr<HostWindow> host(new HostWindow());
    host->_connection = std::make_unique<Connection>();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        error = "No X display to draw the screensaver on (DISPLAY is not set or cannot be opened).";
        return nullptr;
    }
    host->_connection->display = display;
    host->_id = id.value_or(DefaultRootWindow(display));
    XSetErrorHandler(NoteVanishedWindow);
    windowVanished = false;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, host->_id, &attributes) == 0 || windowVanished) {
        char name[32];
        std::snprintf(name, sizeof name, "0x%lx", host->_id);
        error = engine::Concat("There is no X window ", name, " to draw into.");
        return nullptr;
    }
    host->_width = attributes.width;
    host->_height = attributes.height;
    XSelectInput(display, host->_id, StructureNotifyMask);
    XFlush(display);
    return host;
}

HostWindow::~HostWindow() = default;

bool HostWindow::Gone() {
    Display* display = _connection->display;
    while (!_gone && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == _id) {
            _gone = true;
        } else if (event.type == ConfigureNotify && event.xconfigure.window == _id) {
            _width = event.xconfigure.width;
            _height = event.xconfigure.height;
        }
    }
    if (!_gone && windowVanished) {
        _gone = true;
    }
    return _gone;
}

} // namespace platform
