#include "game/time/TimeServer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/core/DataManager.h"
#include "game/core/TrustedClock.h"
#include "game/time/DaytimeLine.h"
#include "game/time/NtpPacket.h"
#include "platform/net/Socket.h"
#include "platform/settings/BuildSettings.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace game {
namespace {

constexpr const char* TAG = "TimeServer";
// A daytime answer is one short line; anything much longer is not one.
constexpr std::size_t DAYTIME_MAX_BYTES = 1024;

// Sends the request to `host` and returns the first datagram that comes back from the address and port it
// went to within the time-out; datagrams from any other sender are dropped.
platform::NetResult<std::vector<std::uint8_t>> AskNtpServer(const std::string& host,
                                                            std::chrono::milliseconds timeout) {
    using Result = platform::NetResult<std::vector<std::uint8_t>>;
    const std::optional<platform::HostPort> where = platform::HostPort::Parse(host, NtpPacket::PORT);
    if (!where) {
        return Result::Fail("not a host name: \"" + host + "\"");
    }
    auto resolved = platform::Resolve(*where, platform::SocketKind::Datagram);
    if (!resolved) {
        return Result::Fail(resolved.error);
    }
    const platform::SocketAddress server = resolved.value->front();
    auto sock = platform::UdpSocket::Open(server.family());
    if (!sock) {
        return Result::Fail(sock.error);
    }
    const auto request = NtpPacket::Request();
    if (auto sent = sock.value->SendTo(server, request, timeout); !sent) {
        return Result::Fail(sent.error);
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        auto datagram = sock.value->Receive(std::max(left, std::chrono::milliseconds(0)));
        if (!datagram) {
            return Result::Fail(datagram.error);
        }
        if (datagram.value->from == server) {
            return Result::Ok(std::move(datagram.value->bytes));
        }
    }
}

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
    if (_attempt != nullptr && _attempt->threadRunning.load()) {
        return;
    }
    _syncAsked = true;
    engine::Log::Info(
        TAG, engine::Concat("Start SyncDate isRunning=", false, " succeeded=", TrustedClock::succeeded(),
                            " time=", static_cast<float>(engine::Time::realtimeSinceStartup())));
    _attempt = std::make_shared<Attempt>();
    try {
        std::thread(Request, _attempt, serverList, nistTried.load() ? std::string() : daytimeServer,
                    udpTimeout)
            .detach();
    } catch (const std::system_error& error) {
        // No thread to be had: the attempt completes at once, without a server.
        _attempt->error = std::string("no worker thread: ") + error.what();
        _attempt->threadRunning.store(false);
    }
    StopRoutine(_waitForRequest);
    _waitForRequest = StartRoutine(WaitForRequest(_attempt));
}

void TimeServer::Request(std::shared_ptr<Attempt> attempt, std::vector<std::string> servers,
                         std::string daytimeHost, std::chrono::milliseconds timeout) {
    attempt->rcvData.clear();
    if (servers.empty()) {
        attempt->error = "no NTP server in the settings";
    } else {
        // One writer at a time: SyncDate starts no second worker while this one runs.
        int index = server_index.load();
        if (index < 0 || index >= static_cast<int>(servers.size())) {
            index = 0;
        }
        server_index.store(index + 1 == static_cast<int>(servers.size()) ? 0 : index + 1);
        auto answer = AskNtpServer(servers[static_cast<size_t>(index)], timeout);
        if (answer) {
            attempt->rcvData = std::move(*answer.value);
        } else {
            attempt->error = servers[static_cast<size_t>(index)] + ": " + answer.error;
        }
    }
    // The daytime host is resolved here too, so the main thread's fallback never waits on a resolver.
    if (!daytimeHost.empty() && !NtpPacket::TransmitTime(attempt->rcvData)) {
        if (auto where = platform::HostPort::Parse(daytimeHost, DaytimeLine::PORT)) {
            if (auto resolved = platform::Resolve(*where, platform::SocketKind::Stream)) {
                attempt->daytimeAddresses = std::move(*resolved.value);
            }
        }
    }
    attempt->threadRunning.store(false);
}

engine::Routine TimeServer::WaitForRequest(std::shared_ptr<Attempt> attempt) {
    while (attempt->threadRunning.load()) {
        co_await engine::NextFrame();
    }
    if (!attempt->error.empty()) {
        engine::Log::Info(TAG, attempt->error);
    }
    if (const std::optional<DateTime> server = NtpPacket::TransmitTime(attempt->rcvData)) {
        TrustedClock::SetServerDate(server->ToLocalTime(), engine::Time::realtimeSinceStartup());
        engine::Log::Info(
            TAG, engine::Concat("UDP SYNCED Server=", server->ToLocalTime(), " Local=", DateTime::Now()));
    } else if (const DateTime nist = GetNISTDate(attempt->daytimeAddresses, daytimeTimeout);
               nist != DateTime::MinValue()) {
        TrustedClock::SetServerDate(nist.ToLocalTime(), engine::Time::realtimeSinceStartup());
        engine::Log::Info(
            TAG, engine::Concat("TCP SYNCED Server=", nist.ToLocalTime(), " Local=", DateTime::Now()));
    } else {
        engine::Log::Info(TAG, engine::Concat("NTP時刻取得できず retryInterval=", retryInterval));
    }
    OnSuccess();
    if (engine::GameObject* notice = errorNotice.get()) {
        notice->SetActive(!TrustedClock::succeeded());
    }
    attemptFinished.Fire();
    if (_attempt == attempt) {
        _attempt.reset();
    }
}

DateTime TimeServer::GetNISTDate(const std::vector<platform::SocketAddress>& addresses,
                                 std::chrono::milliseconds wait) {
    if (nistTried.exchange(true)) {
        return DateTime::MinValue();
    }
    if (addresses.empty()) {
        return DateTime::MinValue();
    }
    auto stream = platform::TcpStream::Connect(addresses.front(), wait);
    if (!stream) {
        return DateTime::MinValue();
    }
    auto text = stream.value->ReadToEnd(wait, DAYTIME_MAX_BYTES);
    if (!text) {
        return DateTime::MinValue();
    }
    return DaytimeLine::Parse(*text.value).value_or(DateTime::MinValue());
}

void TimeServer::OnSuccess() {
    const bool first = !TrustedClock::succeeded();
    TrustedClock::MarkSucceeded();
    DataManager::set_start_time(TrustedClock::currentDate());
    StopRoutine(_checkLife);
    _checkLife = StartRoutine(CheckLife());
    synced.Fire(first);
}

engine::Routine TimeServer::CheckLife() {
    for (;;) {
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
        StopRoutine(_checkLife);
        _checkLife = StartRoutine(CheckLife());
    }
    resumed.Fire();
}

} // namespace game
