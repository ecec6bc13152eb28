#pragma once

#include "engine/core/Application.h"

namespace platform {

/// The system services behind engine::Application on SDL: links through SDL_OpenURL and the system
/// clipboard. Needs SDL's video subsystem (the window) for the clipboard.
class SdlApplication final : public engine::ApplicationBackend {
public:
    /// `recordLinks`: links are only written to the log ("link recorded: URL"), never handed to the
    /// desktop; headless runs are rehearsals.
    explicit SdlApplication(bool recordLinks = false) : _recordLinks(recordLinks) {}

    bool OpenLink(const std::string& url) override;
    void SetClipboard(const std::string& text) override;
    [[nodiscard]] std::string GetClipboard() override;

private:
    bool _recordLinks;
};

} // namespace platform
