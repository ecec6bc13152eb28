#pragma once

#include <string>

namespace game {

// The texts of the services' own screens (the ad player, the consent form, the sibling banners and the
// ads built into the app), in the five languages of the text table.
enum class ServiceText {
    AdLabel,
    AdRewardIn, // {0}: whole seconds left
    AdRewardEarned,
    AdClose,
    ConsentTitle,
    ConsentBody,
    ConsentAccept,
    ConsentReject,
    ZorvikTitle,
    ZorvikText,
    KelmarTitle,
    KelmarText,
    TipTitle,
    TipText,
    OtherApps,
    COUNT
};

// The text in `language` ("en", "ja", "ko", "fr", "zh-Hant"); English for any other code.
[[nodiscard]] const std::string& GetServiceText(ServiceText text, const std::string& language);
// The languages the texts exist in.
inline constexpr const char* SERVICE_LANGUAGES[] = {"en", "ja", "ko", "fr", "zh-Hant"};

} // namespace game
