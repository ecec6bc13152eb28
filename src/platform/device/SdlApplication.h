#pragma once

#include "engine/core/Application.h"

namespace platform {

/// The system services behind engine::Application on SDL: links through SDL_OpenURL and the system
/// clipboard. Needs SDL's video subsystem (the window) for the clipboard.
class SdlApplication final : public engine::ApplicationBackend {
public:
    bool OpenLink(const std::string& url) override;
    void SetClipboard(const std::string& text) override;
    [[nodiscard]] std::string GetClipboard() override;
};

} // namespace platform
