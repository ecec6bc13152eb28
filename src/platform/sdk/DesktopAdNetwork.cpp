/*
 * Carries a rewarded ad from the source that makes it to the installed player. Load queues the
 * source only after Initialize has succeeded; the creative comes back through PostToMainThread and
 * waits in _loaded until Show consumes it. Steps that fail, by a setting or in earnest, report
 * through callbacks that are posted rather than called on the spot.
 */
#include "platform/sdk/DesktopAdNetwork.h"

#include "platform/sdk/MainThreadCalls.h"

namespace platform {
namespace {

AdPresenter*& InstalledPresenter() {
    static AdPresenter* presenter = nullptr;
    return presenter;
}

} // namespace

AdPresenter* AdPresenter::Current() {
    return InstalledPresenter();
}

void AdPresenter::Set(AdPresenter* presenter) {
    InstalledPresenter() = presenter;
}

DesktopAdNetwork::DesktopAdNetwork(std::string adapterName, Source source, Failure failure)
    : _adapterName(std::move(adapterName)), _source(std::move(source)), _failure(failure) {}

DesktopAdNetwork::Failure DesktopAdNetwork::ParseFailure(const std::string& setting) {
    if (setting == "init") {
        return Failure::Init;
    }
    if (setting == "load") {
        return Failure::Load;
    }
    return setting == "show" ? Failure::Show : Failure::None;
}

void DesktopAdNetwork::Initialize(std::function<void(std::optional<std::string> error)> done) {
    std::optional<std::string> error;
    if (_failure == Failure::Init) {
        error = "initialisation turned off by a setting";
    } else {
        _initialized = true;
    }
    PostToMainThread([done = std::move(done), error] { done(error); });
}

void DesktopAdNetwork::Load(std::function<void(LoadResult)> done) {
    _loaded.reset();
    const unsigned number = ++_loadNumber;
    if (!_initialized || _failure == Failure::Load) {
        std::string error =
            _initialized ? "loading turned off by a setting" : "the network is not initialised";
        PostToMainThread([done = std::move(done), error] { done({error}); });
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    _queue.Post([this, alive, number, done = std::move(done)](const std::atomic<bool>& stopping) {
        auto made = _source(stopping);
        PostToMainThread([this, alive, number, done, made = std::move(made)]() mutable {
            // The expired check comes first because _loadNumber may be read only while the object
            // lives. With two loads started back to back _loadNumber is 2, so the answer carrying
            // number 1 is dropped and its done is not called.
            if (alive.expired() || number != _loadNumber) {
                return;
            }
            if (auto* error = std::get_if<std::string>(&made)) {
                done({*error});
                return;
            }
            _loaded = std::move(std::get<AdCreative>(made));
            done({});
        });
    });
}

void DesktopAdNetwork::Show(AdShowEvents events) {
    std::optional<AdCreative> creative = std::move(_loaded);
    // Moving out of an optional leaves it engaged, so without the reset CanShow would stay true.
    // The creative is spent even when this call fails.
    _loaded.reset();
    AdPresenter* presenter = AdPresenter::Current();
    std::string error;
    if (!creative) {
        error = "no ad is loaded";
    } else if (_failure == Failure::Show) {
        error = "showing turned off by a setting";
    } else if (presenter == nullptr) {
        error = "there is no ad player";
    }
    // The events are passed on without a move, since the failed callback is still needed below
    // when Present refuses.
    if (error.empty() && presenter->Present(*creative, events)) {
        return;
    }
    if (error.empty()) {
        error = "an ad is playing already";
    }
    PostToMainThread([failed = std::move(events.failed), error] {
        if (failed) {
            failed(error);
        }
    });
}

} // namespace platform
