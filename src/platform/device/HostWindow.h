#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {

/// An X window that another program owns and lets the app draw into: the window XScreenSaver gives its
/// hacks, or the root window. The app watches it on a connection of its own to learn its size and when
/// it is destroyed; it never moves, resizes or destroys it.
class HostWindow {
public:
    /// Watches the window `id`, or the root window of the display when `id` is empty. Returns nothing
    /// and sets `error` when there is no X display or no such window.
    static std::unique_ptr<HostWindow> Watch(std::optional<unsigned long> id, std::string& error);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    [[nodiscard]] unsigned long id() const { return _id; }
    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }
    /// Reads what happened to the window since the last call; true once it has been destroyed.
    bool Gone();

private:
    HostWindow() = default;

    struct Connection;
    std::unique_ptr<Connection> _connection;
    unsigned long _id = 0;
    int _width = 0;
    int _height = 0;
    bool _gone = false;
};

} // namespace platform
