#pragma once

#include "platform/sdk/RewardedAds.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace platform::house_ads {

/// A manifest as the server sends it, before its pictures are fetched.
struct Manifest {
    std::string id;
    double seconds = 0.0;
    std::string link;
    struct Card {
        std::string picture;
        std::map<std::string, std::string> title;
        std::map<std::string, std::string> text;
    };
    std::vector<Card> cards;
};

/// The manifest in `text`, or what is wrong with it.
[[nodiscard]] std::variant<Manifest, std::string> ParseManifest(std::string_view text);
/// Whether `name` is a picture name the protocol allows (and so safe as a file name).
[[nodiscard]] bool IsPictureName(std::string_view name);
/// A PNG decoded to RGBA, or nothing when the bytes are not a PNG of sane size.
[[nodiscard]] std::optional<AdPicture> DecodePng(std::string_view bytes);

/// Fetches the rewarded ad from the house-ad server at `baseUrl`: the manifest, then each picture it names
/// that `cacheFolder` does not hold yet (kept there for later loads). A dead server, a bad manifest or a
/// missing or broken picture gives the reason instead of a creative. Blocks; run it on a worker.
[[nodiscard]] std::variant<AdCreative, std::string> Fetch(const std::string& baseUrl,
                                                          const std::filesystem::path& cacheFolder,
                                                          const std::atomic<bool>& stopping);

} // namespace platform::house_ads
