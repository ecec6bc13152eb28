#pragma once

#include "platform/sdk/BackgroundQueue.h"
#include "platform/sdk/RewardedAds.h"

#include <variant>

namespace platform {

/// A rewarded-ad network of our own: it loads creatives from a source (the house-ad server, or the
/// pictures built into the app) on a worker and plays them through the installed AdPresenter.
class DesktopAdNetwork final : public RewardedAdNetwork {
public:
    /// Makes one creative or says why not; runs on the worker, may block on the network.
    using Source = std::function<std::variant<AdCreative, std::string>(const std::atomic<bool>& stopping)>;
    /// Which step fails on purpose (the settings primaryAdFailure and secondAdFailure).
    enum class Failure { None, Init, Load, Show };

    DesktopAdNetwork(std::string adapterName, Source source, Failure failure);
    /// "init", "load", "show" or anything else (None).
    [[nodiscard]] static Failure ParseFailure(const std::string& setting);

    [[nodiscard]] bool IsSupported() const override { return true; }
    [[nodiscard]] bool IsInitialized() const override { return _initialized; }
    void Initialize(std::function<void(std::optional<std::string> error)> done) override;
    void Load(std::function<void(LoadResult)> done) override;
    void Destroy() override { _loaded.reset(); }
    [[nodiscard]] bool CanShow() const override { return _loaded.has_value(); }
    void Show(AdShowEvents events) override;
    [[nodiscard]] std::string AdapterName() const override { return _adapterName; }

    /// Blocks until the loads in flight have answered (tests).
    void Drain() { _queue.Drain(); }

private:
    std::string _adapterName;
    Source _source;
    Failure _failure;
    bool _initialized = false;
    std::optional<AdCreative> _loaded;
    // Answers of loads started before the latest one are dropped.
    unsigned _loadNumber = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    BackgroundQueue _queue;
};

} // namespace platform
