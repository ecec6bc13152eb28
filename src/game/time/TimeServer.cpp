/*
 * Keeps the trusted clock in step with a time server without blocking the main thread. SyncDate
 * creates an Attempt, shared by a detached worker running Request and a routine running
 * WaitForRequest. The worker fills in the attempt and clears threadRunning; the routine polls that
 * flag once a frame, then sets the clock and fires the events. Awake must have loaded the server
 * settings before the first SyncDate. The server index and the flag for the daytime fallback are
 * static, so they carry over from one attempt or component to the next.
 */
#include "game/time/TimeServer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/core/DataManager.h"
#include "game/core/TrustedClock.h"
#include "game/time/NtpPacket.h"
#include "game/time/TimeQuery.h"
#include "platform/settings/BuildSettings.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace game {
namespace {

constexpr const char* TAG = "TimeServer";

} // namespace

void TimeServer::Awake() {
    const platform::BuildSettings& settings = platform::BuildSettings::Current();
    serverList = settings.ntpServers;
    daytimeServer = settings.daytimeServer;
}

void TimeServer::OnDestroy() {
    // A worker still in flight finishes on its own and only touches the attempt it shares.
    _attempt.reset();
}

void TimeServer::SyncDate() {
    // An attempt whose worker has finished but whose routine hasn't yet picked up the result
    // doesn't count as running; a new one then replaces it.
    if (_attempt != nullptr && _attempt->threadRunning.load()) {
        return;
    }
    _syncAsked = true;
    engine::Log::Info(
        TAG, engine::Concat("Start SyncDate isRunning=", false, " succeeded=", TrustedClock::succeeded(),
                            " time=", static_cast<float>(engine::Time::realtimeSinceStartup())));
    _attempt = std::make_shared<Attempt>();
    try {
        // std::thread copies its arguments, so the worker has its own server list and reference to
        // the attempt. Request is static and never touches the component, which may be destroyed
        // while the detached thread runs.
        std::thread(Request, _attempt, serverList, daytimeServer, udpTimeout, daytimeTimeout).detach();
    } catch (const std::system_error& error) {
        // No thread to be had: the attempt completes at once, without a server.
        _attempt->error = std::string("no worker thread: ") + error.what();
        // Without a worker nobody else would clear the flag, and the routine started below would
        // wait forever.
        _attempt->threadRunning.store(false);
    }
    // Ends the routine of a replaced attempt, so that only the newest one is waited for.
    StopRoutine(_waitForRequest);
    _waitForRequest = StartRoutine(WaitForRequest(_attempt));
}

void TimeServer::Request(std::shared_ptr<Attempt> attempt, std::vector<std::string> servers,
                         std::string daytimeHost, std::chrono::milliseconds timeout,
                         std::chrono::milliseconds daytimeWait) {
    attempt->rcvData.clear();
    if (servers.empty()) {
        attempt->error = "no NTP server in the settings";
    } else {
        // One writer at a time: SyncDate starts no second worker while this one runs.
        int index = server_index.load();
        // The index outlives the list it was computed for, so it is checked against the current
        // size.
        if (index < 0 || index >= static_cast<int>(servers.size())) {
            index = 0;
        }
        // Advanced before the server is asked, so a failing server is not the next one tried. With
        // three servers the index runs 0, 1, 2, 0.
        server_index.store(index + 1 == static_cast<int>(servers.size()) ? 0 : index + 1);
        auto answer = TimeQuery::AskNtpServer(servers[static_cast<size_t>(index)], timeout);
        if (answer) {
            attempt->rcvData = std::move(*answer.value);
        } else {
            attempt->error = servers[static_cast<size_t>(index)] + ": " + answer.error;
        }
    }
    // The fallback waits on the network too, so it runs here rather than on the main thread.
    if (attempt->rcvData.empty()) {
        attempt->nistDate = GetNISTDate(daytimeHost, daytimeWait);
    }
    // Must stay the worker's last access to the attempt: from here on the main thread reads its
    // fields without a lock.
    attempt->threadRunning.store(false);
}

engine::Routine TimeServer::WaitForRequest(std::shared_ptr<Attempt> attempt) {
    while (attempt->threadRunning.load()) {
        co_await engine::NextFrame();
    }
    if (!attempt->error.empty()) {
        engine::Log::Info(TAG, attempt->error);
    }
    // After a failed NTP exchange rcvData is empty, TransmitTime returns nothing and the daytime
    // date gets its turn. The device's clock only picks the era.
    if (const std::optional<DateTime> server =
            NtpPacket::TransmitTime(attempt->rcvData, DateTime::UtcNow())) {
        TrustedClock::SetServerDate(server->ToLocalTime(), engine::Time::realtimeSinceStartup());
        engine::Log::Info(
            TAG, engine::Concat("UDP SYNCED Server=", server->ToLocalTime(), " Local=", DateTime::Now()));
    } else if (const DateTime nist = attempt->nistDate; nist != DateTime::MinValue()) {
        TrustedClock::SetServerDate(nist.ToLocalTime(), engine::Time::realtimeSinceStartup());
        engine::Log::Info(
            TAG, engine::Concat("TCP SYNCED Server=", nist.ToLocalTime(), " Local=", DateTime::Now()));
    } else {
        engine::Log::Info(TAG, engine::Concat("NTP時刻取得できず retryInterval=", retryInterval));
    }
    // Runs for every completed attempt, including one that got no date from either server.
    OnSuccess();
    if (engine::GameObject* notice = errorNotice.get()) {
        notice->SetActive(!TrustedClock::succeeded());
    }
    attemptFinished.Fire();
    // A handler of the events above may have called SyncDate and stored a newer attempt, which
    // must not be dropped here.
    if (_attempt == attempt) {
        _attempt.reset();
    }
}

DateTime TimeServer::GetNISTDate(const std::string& host, std::chrono::milliseconds wait) {
    // The exchange comes first in the condition, so the single try is used up even when `host` is
    // empty.
    if (nistTried.exchange(true) || host.empty()) {
        return DateTime::MinValue();
    }
    return TimeQuery::AskDaytimeServer(host, wait);
}

void TimeServer::OnSuccess() {
    // Read before MarkSucceeded, which would otherwise hide whether this is the first completion.
    const bool first = !TrustedClock::succeeded();
    TrustedClock::MarkSucceeded();
    DataManager::set_start_time(TrustedClock::currentDate());
    // Stopping the old routine first keeps a single CheckLife running, however many attempts
    // complete.
    StopRoutine(_checkLife);
    _checkLife = StartRoutine(CheckLife());
    synced.Fire(first);
}

engine::Routine TimeServer::CheckLife() {
    for (;;) {
        // The date is read afresh on each pass, the first one right at the start, so a day change
        // while the app stays open is noticed too.
        const DateTime now = TrustedClock::currentDate();
        if (DataManager::last_bonus_time().Day() != now.Day()) {
            DataManager::set_last_bonus_time(now);
        }
        co_await engine::Seconds(CHECK_LIFE_SECONDS);
    }
}

void TimeServer::OnApplicationPause(bool paused) {
    if (paused) {
        return;
    }
    engine::Log::Info(TAG, "background resumed");
    retryInterval = 3.0f;
    if (_syncAsked) {
        SyncDate();
    }
    if (TrustedClock::succeeded()) {
        // Restarting makes the check happen now, not after the rest of a wait begun before the
        // pause.
        StopRoutine(_checkLife);
        _checkLife = StartRoutine(CheckLife());
    }
    resumed.Fire();
}

} // namespace game
