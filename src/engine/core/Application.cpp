/*
 * Guards and forwards the app's requests to a replaceable system backend. OpenURL checks the link
 * before it looks for a backend, so a refused scheme never reaches one. Without a backend, links
 * fail and the clipboard reads as empty text.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"

#include <cctype>

namespace engine {
namespace {

constexpr const char* TAG = "Application";

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        // The cast matters: tolower is undefined for negative char values other than EOF.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<ApplicationBackend>& Application::Backend() {
    static std::unique_ptr<ApplicationBackend> backend;
    return backend;
}

void Application::SetBackend(std::unique_ptr<ApplicationBackend> backend) {
    Backend() = std::move(backend);
}

bool Application::IsOpenableLink(std::string_view url) {
    for (std::string_view scheme : {std::string_view("mailto:"), std::string_view("https://")}) {
        // The size test refuses a bare scheme: "MAILTO:" matches but has nothing after it, while
        // "MAILTO:a" passes.
        if (StartsWithNoCase(url, scheme) && url.size() > scheme.size()) {
            return true;
        }
    }
    return false;
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableLink(url)) {
        Log::Warning(TAG, "refused to open a link that is neither mailto: nor https:");
        return false;
    }
    if (Backend() == nullptr) {
        Log::Info(TAG, Concat("open link ", url));
        return false;
    }
    if (!Backend()->OpenLink(url)) {
        Log::Warning(TAG, "the system could not open the link");
        return false;
    }
    return true;
}

void Application::set_clipboard(const std::string& text) {
    if (Backend() != nullptr) {
        Backend()->SetClipboard(text);
    }
}

std::string Application::clipboard() {
    return Backend() != nullptr ? Backend()->GetClipboard() : std::string();
}

void Application::Quit() {
    // Just sets a flag, so the caller's code runs on after this returns.
    _quitRequested = true;
}

} // namespace engine
