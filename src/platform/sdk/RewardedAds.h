#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// A picture of an ad: 8-bit RGBA, rows from the top.
struct AdPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// One card of a rewarded ad: a picture and its title and text by language code ("en" always there).
struct AdCard {
    std::shared_ptr<const AdPicture> picture;
    std::map<std::string, std::string> title;
    std::map<std::string, std::string> text;
};

/// A rewarded ad ready to play: its cards are shown in turn for `seconds` in all.
struct AdCreative {
    std::string id;
    double seconds = 15.0;
    std::string link;
    std::vector<AdCard> cards;
};

/// What a playing ad reports, each at most once and in this order: opened (on screen), rewarded (watched
/// to its end), then closed; or failed (it could not be shown) instead of all three.
struct AdShowEvents {
    std::function<void()> opened;
    std::function<void()> rewarded;
    std::function<void()> closed;
    std::function<void(const std::string& message)> failed;
};

/// Plays an ad full screen. The desktop networks hand their creatives to the one the app installs (the
/// ad player on the engine canvas); a phone's vendor SDK plays its own.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    /// Starts playing `creative`; false when it cannot (one is playing already).
    virtual bool Present(const AdCreative& creative, AdShowEvents events) = 0;

    /// The presenter in force, or nullptr; the ad player installs itself while it exists.
    static AdPresenter* Current();
    static void Set(AdPresenter* presenter);
};

/// A rewarded-ad network as the ad controllers use it. Every answer arrives on the main thread.
class RewardedAdNetwork {
public:
    /// A load failed with `error` (a message for the log and the analytics event), or gave an ad.
    struct LoadResult {
        std::optional<std::string> error;
    };

    virtual ~RewardedAdNetwork() = default;

    [[nodiscard]] virtual bool IsSupported() const = 0;
    [[nodiscard]] virtual bool IsInitialized() const = 0;
    /// Starts the network; `done` gets an error message or nothing.
    virtual void Initialize(std::function<void(std::optional<std::string> error)> done) = 0;
    /// Loads one rewarded ad; a loaded ad stays until it is shown or the next load.
    virtual void Load(std::function<void(LoadResult)> done) = 0;
    /// Forgets the loaded ad.
    virtual void Destroy() = 0;
    /// A loaded ad can be shown now.
    [[nodiscard]] virtual bool CanShow() const = 0;
    /// Shows the loaded ad; its events follow. The ad is used up either way.
    virtual void Show(AdShowEvents events) = 0;
    /// The class name of what serves the loaded ad (an analytics value).
    [[nodiscard]] virtual std::string AdapterName() const = 0;
};

} // namespace platform
