/*
 * Connects the clock's events to the moss, the ads and the menu. SubscribeToClock only registers
 * callbacks; the work happens when the clock raises them, and the moss and menu are held through
 * handles that are tested at that moment.
 */
#include "scene/ClockOutcome.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/core/DataManager.h"
#include "game/core/TrustedClock.h"
#include "game/moss/Main.h"
#include "game/screens/Menu.h"
#include "game/services/AdControl.h"
#include "game/services/AnalyticsManager.h"
#include "game/time/TimeServer.h"

#include <exception>

namespace scene {
namespace {

void StartAds() {
#ifdef __ANDROID__
    constexpr bool ANDROID = true;
#else
    constexpr bool ANDROID = false;
#endif
    // Off Android the ads need tutorial status 3; on Android any status passes.
    if (game::DataManager::tutorial_status() != 3 && !ANDROID) {
        return;
    }
    // A standard exception from Init is logged here and does not escape into the clock's callback.
    try {
        if (game::AdControl* ads = game::AdControl::instance()) {
            ads->Init();
        }
    } catch (const std::exception& error) {
        // Reported with the clock's lines: the ads start from its first sync.
        engine::Log::Exception("TimeServer", error.what());
        game::AnalyticsManager::Log("Exception", "message", "AdmiraInitFailed");
    }
}

} // namespace

void SubscribeToClock(game::TimeServer& clock, game::Main* main, game::Menu* menu) {
    if (main != nullptr) {
        engine::Handle<game::Main> grower = main;
        const auto grow = [grower] {
            if (game::Main* moss = grower.get()) {
                moss->StartGrowing();
            }
        };
        clock.synced.Subscribe([grow](bool) { grow(); });
        // Unlike a completed sync, a resume proves nothing about the date, so growth also requires
        // that the trusted clock has succeeded.
        clock.resumed.Subscribe([grow] {
            if (game::TrustedClock::succeeded()) {
                grow();
            }
        });
    }
    clock.synced.Subscribe([](bool first) {
        if (first) {
            StartAds();
        }
    });
    if (menu != nullptr) {
        engine::Handle<game::Menu> placed = menu;
        clock.attemptFinished.Subscribe([placed] {
            if (game::Menu* m = placed.get()) {
                m->OnScreenRotation();
            }
        });
    }
}

} // namespace scene
