#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// What the app asks of the system it runs on. The platform layer installs the real one; tests install
/// a recording one.
class ApplicationBackend {
public:
    virtual ~ApplicationBackend() = default;
    /// Hands a checked link (mailto: or https:) to the system. Returns false when the system refused.
    virtual bool OpenLink(const std::string& url) = 0;
    virtual void SetClipboard(const std::string& text) = 0;
    [[nodiscard]] virtual std::string GetClipboard() = 0;
};

/// The app as game code sees it: its version, links, the clipboard and quitting.
class Application {
public:
    /// The app's version from the build settings, e.g. "1.0.0".
    static const std::string& version() { return _version; }
    static void set_version(std::string version) { _version = std::move(version); }

    /// Opens a mail draft (mailto:) or a web page (https:) in the system's handler. Any other scheme is
    /// refused with a warning in the log, so settings or remote data cannot start other programs.
    /// Returns whether the link was handed on.
    static bool OpenURL(const std::string& url);
    /// Whether OpenURL accepts the link: a mailto: or https: scheme (any case) followed by something.
    static bool IsOpenableLink(std::string_view url);

    /// The system clipboard's text.
    static void set_clipboard(const std::string& text);
    [[nodiscard]] static std::string clipboard();

    /// Ends the app after the current frame.
    static void Quit();
    /// Whether Quit was asked for (by the game or the system); the run loop reads it.
    static bool quitRequested() { return _quitRequested; }

    /// Installs the backend (nullptr: none; links then only log and the clipboard stays empty).
    static void SetBackend(std::unique_ptr<ApplicationBackend> backend);
    /// Forgets a quit request (a new run, a test).
    static void ClearQuitRequest() { _quitRequested = false; }

private:
    static inline std::string _version = "0.0.0";
    static inline bool _quitRequested = false;
    static std::unique_ptr<ApplicationBackend>& Backend();
};

} // namespace engine
