#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/common/DateTime.h"
#include "game/common/Event.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// The network sync of the trusted clock (TrustedClock). It asks the NTP servers of the settings in turn
// over UDP on a worker thread, falls back once per process to a daytime server over TCP, and hands the
// server's date to the trusted clock. Its first completed attempt fixes the tank's start date and starts
// the duty that refreshes last_bonus_time every 5 s. What others do at its outcome they subscribe to
// its events.
class TimeServer : public engine::Component {
public:
    static constexpr float CHECK_LIFE_SECONDS = 5.0f;

    // An attempt has completed, the trusted clock runs on its outcome and the start date is fixed; the
    // flag is true for the first completed attempt of the process.
    Event<bool> synced;
    // After `synced`, once the error notice shows the attempt's outcome.
    Event<> attemptFinished;
    // The app came back from the background, after the clock has asked for the date again.
    Event<> resumed;

    // Starts one attempt unless one is in flight.
    void SyncDate();
    // The TCP daytime fallback, once per process: a UTC date, or MinValue when `host` gives none within
    // the waits. Blocks for at most about twice `wait`, on the worker.
    static DateTime GetNISTDate(const std::string& host, std::chrono::milliseconds wait);

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // Shown while no attempt has completed.
    engine::Handle<engine::GameObject> errorNotice;
    // Seconds; printed in the failure line and set back to 3 on every resume.
    float retryInterval = 3.0f;
    // How long the worker waits for the NTP server to take and to answer the request.
    std::chrono::milliseconds udpTimeout{5000};
    // How long the daytime fallback waits for its connection, and then for the whole answer.
    std::chrono::milliseconds daytimeTimeout{300};

private:
    friend class TimeServerTestAccess;

    // What one attempt's worker hands back to the main thread. The worker keeps its own reference, so a
    // component destroyed mid-attempt leaves it nothing dangling to write to.
    struct Attempt {
        // Full barriers on each read and write: they order the worker's writes below before the main
        // thread's reads.
        std::atomic<bool> threadRunning{true};
        // An answer of the server to this attempt's request (checked by the worker), or empty.
        std::vector<std::uint8_t> rcvData;
        std::string error;
        // The daytime fallback's date when the NTP server gave none, or MinValue.
        DateTime nistDate;
    };

    static void Request(std::shared_ptr<Attempt> attempt, std::vector<std::string> servers,
                        std::string daytimeHost, std::chrono::milliseconds timeout,
                        std::chrono::milliseconds daytimeWait);
    engine::Routine WaitForRequest(std::shared_ptr<Attempt> attempt);
    void OnSuccess();
    engine::Routine CheckLife();

    static inline std::vector<std::string> serverList;
    static inline std::string daytimeServer;
    static inline std::atomic<int> server_index{0};
    static inline std::atomic<bool> nistTried{false};

    std::shared_ptr<Attempt> _attempt;
    engine::RoutineId _waitForRequest = 0;
    engine::RoutineId _checkLife = 0;
    // A resume asks again only once the first attempt has been asked for.
    bool _syncAsked = false;
};

} // namespace game
