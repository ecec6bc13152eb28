/*
 * Chooses a banner's picture by language when it is enabled, and sends the taps of both banners
 * through one shared Open, each with its own event name and package id.
 */
#include "game/services/SiblingBanner.h"

#include "engine/core/Application.h"
#include "engine/ui/Image.h"
#include "game/core/DataManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/sound/ClickSound.h"
#include "platform/settings/BuildSettings.h"

namespace game {

void SiblingBanner::OnEnable() {
    engine::ui::Image* image = bannerImage.get();
    // Both pictures must be there, since either index may be read; otherwise the image keeps the
    // sprite it has.
    if (image == nullptr || bannerSprites.size() < 2) {
        return;
    }
    image->set_sprite(bannerSprites[DataManager::language() == "ja" ? 1 : 0]);
}

void SiblingBanner::Open(const char* eventName, const std::string& packageId) {
    AnalyticsManager::Log(eventName);
    engine::Application::OpenURL(platform::BuildSettings::Current().StorePage(packageId));
    PlayClickSound();
}

void ZorvikBanner::OnClick() {
    Open("ClickZorvik", platform::BuildSettings::Current().zorvikPackageId);
}

void KelmarBanner::OnClickKelmar() {
    Open("ClickKelmar", platform::BuildSettings::Current().kelmarPackageId);
}

} // namespace game
