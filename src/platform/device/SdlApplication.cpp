/*
 * Carries out link and clipboard requests through SDL. A link or copy that fails is logged with
 * SDL's reason, but only OpenLink tells its caller.
 */
#include "platform/device/SdlApplication.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace platform {

bool SdlApplication::OpenLink(const std::string& url) {
    // Reports success, so the caller goes on as if the link had opened.
    if (_recordLinks) {
        engine::Log::Info("Application", engine::Concat("link recorded: ", url));
        return true;
    }
    // SDL hands the link to the desktop's opener (xdg-open) as one argument, never through a shell.
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::Log::Warning("Application", engine::Concat("could not open a link: ", SDL_GetError()));
        return false;
    }
    return true;
}

void SdlApplication::SetClipboard(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        engine::Log::Warning("Application", engine::Concat("could not set the clipboard: ", SDL_GetError()));
    }
}

std::string SdlApplication::GetClipboard() {
    // SDL allocates this text and expects SDL_free, so it is copied first; null becomes an empty
    // string.
    char* text = SDL_GetClipboardText();
    std::string result = text != nullptr ? text : "";
    SDL_free(text);
    return result;
}

} // namespace platform
