/*
 * Runs the clock synchronisation against NTP and daytime responders on loopback, with a device
 * clock set by hand and frames stepped by the test. An attempt asks one NTP server over UDP;
 * without a usable answer it turns to the daytime server over TCP, once per process, and failing
 * that it completes on the date it already has. Completion sets off the moss growth and the bonus
 * date. The tests follow the path taken through the collected log lines and the responders'
 * counters. Much of the state is static or global, so SetUp resets it, and Start has to come
 * before Sync.
 */
#include "game/time/TimeServer.h"

#include "engine/core/DeviceClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/core/DataManager.h"
#include "game/core/TrustedClock.h"
#include "game/moss/Main.h"
#include "game/moss/MossCollider.h"
#include "platform/net/Socket.h"
#include "platform/settings/BuildSettings.h"
#include "platform/storage/SaveStore.h"
#include "timeserve/TimeResponders.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace game {

// Opens the inner state of TrustedClock and TimeServer to the tests. Their results live in
// statics, so creating new objects alone does not give a test a fresh start. It stands outside the
// unnamed namespace, where code in other files can name it.
class TimeServerTestAccess {
public:
    // A new process as far as the clock is concerned.
    static void NewProcess() {
        // Forgets the synchronised date, the mark that the fallback has been tried and the turn
        // among the servers. With the mark left set, a later case would never reach the daytime
        // server.
        TrustedClock::_succeeded = false;
        TrustedClock::ntpDate = DateTime::MinValue();
        TrustedClock::rcvAppDate = 0.0;
        TimeServer::nistTried = false;
        TimeServer::server_index = 0;
    }
    // Completes an attempt without any network, for tests of what follows a sync. No server date
    // is set, so the trusted date stays where it was.
    static void CompleteAttempt(TimeServer& clock) { clock.OnSuccess(); }
    // The attempt pointer is null whenever nothing is running.
    static bool inFlight(const TimeServer& clock) { return clock._attempt != nullptr; }
};

namespace {

using namespace std::chrono_literals;
using timeserve::DaytimeBehaviour;
using timeserve::NtpBehaviour;

// The device clock: 2027-01-05 08:00 local, nine hours east of UTC. The servers say 2030-06-01 12:00 UTC.
const auto DEVICE_START = std::chrono::sys_days{std::chrono::year{2027} / 1 / 5} - 1h;
// The servers are more than three years ahead of the device, so a date shows at once which of them
// it came from. 12:00 UTC plus the device's nine hours gives the 21:00 of SERVER_LOCAL.
const auto SERVER_TIME = std::chrono::sys_days{std::chrono::year{2030} / 6 / 1} + 12h;
const DateTime DEVICE_LOCAL(2027, 1, 5, 8, 0, 0, DateTimeKind::Local);
const DateTime SERVER_LOCAL(2030, 6, 1, 21, 0, 0, DateTimeKind::Local);

TEST(TimeServer, BeforeAnySynchronisationTheDateIsTheDeviceClock) {
    // 12:00 UTC with an offset of -5 h is the 07:00 expected below.
    engine::DeviceClock::Set(std::make_unique<engine::ManualDeviceClock>(
        std::chrono::sys_days{std::chrono::year{2024} / 3 / 16} + 12h, -5h));
    TimeServerTestAccess::NewProcess();
    EXPECT_FALSE(TrustedClock::succeeded());
    const DateTime now = TrustedClock::currentDate();
    EXPECT_EQ(now, DateTime(2024, 3, 16, 7));
    EXPECT_EQ(now.Kind(), DateTimeKind::Local);
    // There is no fixture here to take the manual clock away again.
    engine::DeviceClock::Set(nullptr);
}

// A port on 127.0.0.1 where nothing listens (TCP) or answers (UDP): bound once, then closed.
std::uint16_t DeadPort() {
    // Port 0 lets the system choose a free port, and the listener is gone once the function
    // returns. If listening fails, 9 is returned instead.
    auto probe = platform::TcpListener::Listen(platform::LoopbackAddress(0));
    return probe ? probe.value->localAddress().port() : 9;
}

// The clock in a scene of its own, in virtual time, over a fresh save file, with its servers on loopback.
class TimeServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-clock-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        platform::SaveStore::OpenDefault(_folder);
        // DeviceClock takes ownership on the next line. The raw pointer is kept so that tests can
        // move the clock, and it is valid until TearDown replaces it.
        _device = new engine::ManualDeviceClock(DEVICE_START, 9h);
        engine::DeviceClock::Set(std::unique_ptr<engine::DeviceClock>(_device));
        // Comes after the new store is opened, so that the data is read from the fresh folder and
        // not kept from the test before.
        DataManager::Reload();
        TimeServerTestAccess::NewProcess();
        MossCollider::mossCount = 0;
        engine::Log::SetEchoToStderr(false);
        // Keeps only the lines tagged TimeServer. The hook captures the fixture, so TearDown must
        // remove it before the fixture is destroyed.
        _hook = engine::Log::AddHook([this](const engine::LogMessage& message) {
            if (message.tag == "TimeServer") {
                _lines.emplace_back(message.text);
            }
        });
        // The responders are members and exist before SetUp runs; if one could not start, the test
        // ends here with its error.
        ASSERT_TRUE(_ntp.ok()) << _ntp.error();
        ASSERT_TRUE(_ntp2.ok()) << _ntp2.error();
        ASSERT_TRUE(_daytime.ok()) << _daytime.error();
    }

    void TearDown() override {
        // The scene goes first, while the log hook and the manual device clock are still there for
        // components that use them as they are destroyed.
        _scene.reset();
        engine::Log::RemoveHook(_hook);
        engine::Log::SetEchoToStderr(true);
        platform::SaveStore::Default().DeleteFile();
        platform::BuildSettings::SetCurrent({});
        engine::DeviceClock::Set(nullptr);
        // With an error code, a folder that cannot be removed does not throw out of TearDown.
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
    }

    // Builds the scene; the clock asks `servers` in turn and falls back to `daytime`.
    TimeServer& Start(std::vector<std::string> servers, std::string daytime) {
        // The settings are in place before any component exists, so the clock finds these servers
        // whenever it reads them.
        platform::BuildSettings settings;
        settings.ntpServers = std::move(servers);
        settings.daytimeServer = std::move(daytime);
        platform::BuildSettings::SetCurrent(settings);
        _scene = std::make_unique<engine::Scene>();
        _loop = std::make_unique<engine::FrameLoop>(*_scene, true);
        engine::GameObject& object = _scene->CreateObject("TimeServer");
        _main = &object.AddComponent<Main>();
        _notice = &_scene->CreateObject("ErrorNotice");
        TimeServer& clock = object.AddComponent<TimeServer>();
        // As the scene does: the moss grows from every completed sync.
        clock.synced.Subscribe([main = _main](bool) { main->StartGrowing(); });
        clock.errorNotice = _notice;
        // Short waits for silent servers keep the suite fast; the reply paths are the same.
        clock.udpTimeout = 250ms;
        return clock;
    }

    // Runs frames until the attempt in flight has completed (bounded by the wall clock).
    void FinishAttempt(TimeServer& clock) {
        // The loop runs in virtual time, but the sockets answer in real time. The limit is
        // therefore taken from the steady clock, and each frame is followed by a short sleep to
        // let the answer arrive.
        const auto giveUp = std::chrono::steady_clock::now() + 5s;
        while (TimeServerTestAccess::inFlight(clock) && std::chrono::steady_clock::now() < giveUp) {
            _loop->RunFrame();
            std::this_thread::sleep_for(1ms);
        }
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_FALSE(TimeServerTestAccess::inFlight(clock)) << "the attempt did not complete";
    }

    void Sync(TimeServer& clock) {
        clock.SyncDate();
        FinishAttempt(clock);
    }

    // Compares only the beginning of each line, so a test can leave out an end that it cannot
    // predict, such as the local time.
    [[nodiscard]] bool Logged(const std::string& start) const {
        for (const std::string& line : _lines) {
            // Searching backwards from position 0 can match only at the very start of the line.
            if (line.rfind(start, 0) == 0) {
                return true;
            }
        }
        return false;
    }
    [[nodiscard]] int CountLogged(const std::string& start) const {
        int count = 0;
        for (const std::string& line : _lines) {
            count += line.rfind(start, 0) == 0;
        }
        return count;
    }

    static timeserve::Instant ServerNow() { return SERVER_TIME; }

    std::filesystem::path _folder;
    engine::ManualDeviceClock* _device = nullptr;
    std::vector<std::string> _lines;
    engine::Log::HookId _hook = 0;
    timeserve::NtpResponder _ntp{ServerNow};
    timeserve::NtpResponder _ntp2{ServerNow};
    // One day ahead of the NTP responders, so the date itself tells whether it came over UDP or
    // TCP.
    timeserve::DaytimeResponder _daytime{[] { return SERVER_TIME + 24h; }};
    // Scene and loop are declared after the responders and so are destroyed before them.
    std::unique_ptr<engine::Scene> _scene;
    std::unique_ptr<engine::FrameLoop> _loop;
    Main* _main = nullptr;
    engine::GameObject* _notice = nullptr;
};

TEST_F(TimeServerTest, AnNtpAnswerSetsTheDateAndItRunsOnWithRealTime) {
    TimeServer& clock = Start({_ntp.hostPort()}, _daytime.hostPort());
    Sync(clock);

    EXPECT_TRUE(TrustedClock::succeeded());
    ASSERT_TRUE(Logged("Start SyncDate isRunning=False succeeded=False time=")) << _lines.front();
    EXPECT_TRUE(Logged(engine::Concat("UDP SYNCED Server=", SERVER_LOCAL, " Local=")));
    // With a usable NTP answer the fallback is not contacted at all.
    EXPECT_EQ(_daytime.connections(), 0);
    EXPECT_FALSE(_notice->activeSelf());
    // The start date is the server's, converted to local time.
    EXPECT_EQ(DataManager::start_time(), TrustedClock::currentDate());
    EXPECT_EQ(DataManager::start_time().Date(), SERVER_LOCAL.Date());

    // Ten virtual seconds must add exactly ten seconds, however long the frames really take.
    const DateTime before = TrustedClock::currentDate();
    _loop->RunSeconds(10.0);
    EXPECT_EQ(TrustedClock::currentDate() - before, TimeSpan(10 * TimeSpan::TICKS_PER_SECOND));
    // Moving the device clock does not move the trusted date.
    _device->SetNow(DEVICE_START + 72h);
    EXPECT_EQ(TrustedClock::currentDate().Date(), SERVER_LOCAL.Date());
}

TEST_F(TimeServerTest, FirstLaunchWithoutNetworkCompletesOnTheDeviceClock) {
    _ntp.SetBehaviour(NtpBehaviour::Silent);
    TimeServer& clock = Start({_ntp.hostPort()}, "127.0.0.1:" + std::to_string(DeadPort()));
    Sync(clock);

    // An attempt that completes without any answer still counts as succeeded; the date is then
    // simply that of the device.
    EXPECT_TRUE(TrustedClock::succeeded());
    EXPECT_TRUE(Logged("NTP時刻取得できず retryInterval=3"));
    EXPECT_TRUE(Logged(_ntp.hostPort() + ": udp receive: timed out"));
    EXPECT_EQ(TrustedClock::currentDate(), DateTime::Now());
    EXPECT_EQ(DataManager::start_time().Date(), DEVICE_LOCAL.Date());
    EXPECT_FALSE(_notice->activeSelf());
}

TEST_F(TimeServerTest, UnusableNtpAnswersFallBackToTheDaytimeServer) {
    struct Case {
        const char* name;
        NtpBehaviour behaviour;
    };
    for (const Case c : {Case{"short", NtpBehaviour::Short}, Case{"wrong port", NtpBehaviour::WrongPort},
                         Case{"slow", NtpBehaviour::Slow}}) {
        SCOPED_TRACE(c.name);
        // Lets the fallback run again, since it is tried only once per process.
        TimeServerTestAccess::NewProcess();
        _lines.clear();
        // The delay of 600 ms is longer than the UDP wait of 250 ms set in Start, so the slow
        // answer comes too late.
        _ntp.SetBehaviour(c.behaviour, 600ms);
        TimeServer& clock = Start({_ntp.hostPort()}, _daytime.hostPort());
        Sync(clock);
        EXPECT_FALSE(Logged("UDP SYNCED"));
        // The extra day is the daytime responder's, which proves that the date came over TCP.
        EXPECT_TRUE(Logged(engine::Concat("TCP SYNCED Server=", SERVER_LOCAL.AddDays(1), " Local=")));
        EXPECT_EQ(TrustedClock::currentDate().Date(), SERVER_LOCAL.AddDays(1).Date());
    }
}

TEST_F(TimeServerTest, OnlyTheTrueAnswerAmongForgeriesSetsTheClock) {
    // Random bytes, wrong modes and versions, stratum 0 and 16, leap indicator 3, a zero time and a wrong
    // origin all come from the server's own address and port, each with a date of 1925-1960, before the
    // true answer.
    _ntp.SetBehaviour(NtpBehaviour::Hostile);
    TimeServer& clock = Start({_ntp.hostPort()}, _daytime.hostPort());
    Sync(clock);

    // A forgery taken as the answer would put its own date in this line. No daytime connection
    // means that the forgeries did not end the UDP wait early either.
    EXPECT_TRUE(Logged(engine::Concat("UDP SYNCED Server=", SERVER_LOCAL, " Local=")));
    EXPECT_EQ(TrustedClock::currentDate().Date(), SERVER_LOCAL.Date());
    EXPECT_EQ(_daytime.connections(), 0);
}

TEST_F(TimeServerTest, EveryRequestCarriesAnUnpredictableTransmitTime) {
    TimeServer& clock = Start({_ntp.hostPort()}, _daytime.hostPort());
    Sync(clock);
    // The value as the server received it. An answer is matched to its request by this number,
    // which works only if it changes from one request to the next.
    const std::uint64_t first = _ntp.lastTransmit();
    Sync(clock);
    const std::uint64_t second = _ntp.lastTransmit();
    EXPECT_EQ(_ntp.requests(), 2);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
}

TEST_F(TimeServerTest, TheDaytimeFallbackRunsWhileFramesGoOn) {
    // A daytime server that sends its line a byte every 50 ms holds the fallback for its whole wait. No
    // frame may wait with it: frames keep running while its connection is open.
    _ntp.SetBehaviour(NtpBehaviour::Silent);
    _daytime.SetBehaviour(DaytimeBehaviour::Trickle, 50ms);
    TimeServer& clock = Start({_ntp.hostPort()}, _daytime.hostPort());
    // At one byte every 50 ms this lets about 20 bytes through, too few for a whole line, yet
    // leaves time for many frames.
    clock.daytimeTimeout = 1000ms;
    clock.SyncDate();
    int framesWhileConnected = 0;
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (TimeServerTestAccess::inFlight(clock) && std::chrono::steady_clock::now() < giveUp) {
        _loop->RunFrame();
        // Adds one for a frame that ends with the connection made and the attempt still running.
        // The second condition is needed because the counter stays at 1 after the attempt is over.
        framesWhileConnected += _daytime.connections() == 1 && TimeServerTestAccess::inFlight(clock);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_FALSE(TimeServerTestAccess::inFlight(clock));
    EXPECT_EQ(_daytime.connections(), 1);
    EXPECT_GT(framesWhileConnected, 10);
    // A line cut off by the wait is no date.
    EXPECT_FALSE(Logged("TCP SYNCED"));
    EXPECT_TRUE(Logged("NTP時刻取得できず"));
}

TEST_F(TimeServerTest, AnUnusableDaytimeAnswerYieldsNothing) {
    struct Case {
        const char* name;
        DaytimeBehaviour behaviour;
    };
    for (const Case c : {Case{"unhealthy", DaytimeBehaviour::Unhealthy},
                         Case{"short", DaytimeBehaviour::Short}, Case{"slow", DaytimeBehaviour::Slow}}) {
        SCOPED_TRACE(c.name);
        // Without this only the first case would reach the daytime server, and the others would
        // pass without testing anything.
        TimeServerTestAccess::NewProcess();
        _lines.clear();
        _ntp.SetBehaviour(NtpBehaviour::Silent);
        _daytime.SetBehaviour(c.behaviour, 500ms);
        TimeServer& clock = Start({_ntp.hostPort()}, _daytime.hostPort());
        Sync(clock);
        EXPECT_FALSE(Logged("TCP SYNCED"));
        EXPECT_TRUE(Logged("NTP時刻取得できず"));
        // With both servers of no use, the date is the device's own.
        EXPECT_EQ(TrustedClock::currentDate(), DateTime::Now());
    }
}

TEST_F(TimeServerTest, AttemptsAskTheServersInTurnAndTheFallbackOnlyOnce) {
    // The first server is silent: every second attempt still synchronises, through the second.
    _ntp.SetBehaviour(NtpBehaviour::Silent);
    _daytime.SetBehaviour(DaytimeBehaviour::Unhealthy);
    TimeServer& clock = Start({_ntp.hostPort(), _ntp2.hostPort()}, _daytime.hostPort());

    // The first attempt goes to the silent server, then to the unhealthy fallback, and gets a date
    // from neither.
    Sync(clock);
    EXPECT_EQ(_ntp.requests(), 1);
    EXPECT_EQ(_ntp2.requests(), 0);
    EXPECT_EQ(_daytime.connections(), 1);
    EXPECT_FALSE(Logged("UDP SYNCED"));

    Sync(clock);
    EXPECT_EQ(_ntp2.requests(), 1);
    EXPECT_EQ(CountLogged("UDP SYNCED"), 1);

    // The daytime server would now give a good date, so the missing TCP sync shows that it was not
    // asked, not that its answer was refused.
    _daytime.SetBehaviour(DaytimeBehaviour::Healthy);
    Sync(clock);
    // The turn comes back to the first server after the second.
    EXPECT_EQ(_ntp.requests(), 2);
    // The fallback has been tried in this process: it returns at once and asks nobody.
    EXPECT_EQ(_daytime.connections(), 1);
    EXPECT_FALSE(Logged("TCP SYNCED"));
    // The first and third attempts met the silent server; the second got its date.
    EXPECT_EQ(CountLogged("NTP時刻取得できず"), 2);
    EXPECT_EQ(CountLogged("Start SyncDate"), 3);
}

TEST_F(TimeServerTest, AResumeWithoutNetworkKeepsRunningFromTheServerDate) {
    TimeServer& clock = Start({_ntp.hostPort()}, "127.0.0.1:" + std::to_string(DeadPort()));
    Sync(clock);
    ASSERT_TRUE(Logged("UDP SYNCED"));
    const DateTime synced = TrustedClock::currentDate();

    _ntp.SetBehaviour(NtpBehaviour::Silent);
    _loop->SetPaused(true);
    // Virtual time goes on during the pause, and the trusted date has to include these 60 seconds
    // afterwards.
    _loop->RunSeconds(60.0);
    // A value other than the usual 3, to show that resuming puts it back.
    clock.retryInterval = 9.0f;
    _loop->SetPaused(false);
    EXPECT_TRUE(Logged("background resumed"));
    EXPECT_EQ(clock.retryInterval, 3.0f);
    ASSERT_TRUE(TimeServerTestAccess::inFlight(clock));
    // A second resume while the attempt is in flight leaves it running.
    _loop->SetPaused(true);
    _loop->SetPaused(false);
    // One start is the Sync above and one the first resume; the second resume adds none.
    EXPECT_EQ(CountLogged("Start SyncDate"), 2);
    FinishAttempt(clock);

    EXPECT_EQ(_ntp.requests(), 2);
    EXPECT_TRUE(Logged("NTP時刻取得できず retryInterval=3"));
    // Falling back to the device clock of 2027 would make this negative. The upper bound leaves
    // room for the frames that run while the silent server is waited for.
    const double elapsed = (TrustedClock::currentDate() - synced).TotalSeconds();
    EXPECT_GT(elapsed, 59.9);
    EXPECT_LT(elapsed, 70.0);
}

TEST_F(TimeServerTest, MossGrowsOnePatchPerTwelveHoursAndCarriesTheRest) {
    TimeServer& clock = Start({_ntp.hostPort()}, _daytime.hostPort());
    // Without a server date the trusted date is the device clock, which the test moves.
    const DateTime now = DateTime::Now();

    struct Case {
        const char* name;
        // Hours between the last growth and now; a negative number puts the last growth in the
        // future.
        double lastHoursAgo;
        int patches;
        int grown;
        // How far the stored time of the last growth moves: twelve hours for each patch grown, not
        // up to the present.
        double advancedHours;
    };
    // 30 hours hold two full spans of 12, so two patches grow and 6 hours stay in hand. With 23
    // patches only one of the 24 slots is free, so one grows and the stored time moves by 12 hours
    // only. With all slots full even 100 hours change nothing.
    const Case cases[] = {
        {"30 hours, 20 patches", 30.0, 20, 2, 24.0},
        {"30 hours, 23 patches", 30.0, 23, 1, 12.0},
        {"11 hours", 11.0, 0, 0, 0.0},
        {"in the future", -5.0, 0, 0, 0.0},
        {"all slots full", 100.0, 24, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _lines.clear();
        MossCollider::mossCount = c.patches;
        const DateTime last = now.AddHours(-c.lastHoursAgo);
        DataManager::set_last_moss_time(last);
        // Completion raises `synced`, which Start has tied to StartGrowing, so the growth is done
        // when this call returns.
        TimeServerTestAccess::CompleteAttempt(clock);
        EXPECT_EQ(DataManager::last_moss_time(), last.AddHours(c.advancedHours));
        if (c.grown > 0) {
            // The count in the line is the one set above, before the new patches.
            EXPECT_TRUE(Logged(engine::Concat(" After DrawMoss +", c.grown, " mossCnt=", c.patches,
                                              " now=", TrustedClock::currentDate(), " last=", last)));
        } else {
            EXPECT_FALSE(Logged(" After DrawMoss"));
        }
    }

    // 30 hours ago with 20 patches: two grow now, and the third once six more hours have passed.
    MossCollider::mossCount = 20;
    DataManager::set_last_moss_time(now.AddHours(-30));
    TimeServerTestAccess::CompleteAttempt(clock);
    // Set by hand to the 20 patches plus the two just grown.
    MossCollider::mossCount = 22;
    _lines.clear();
    // The stored time now lies 6 hours back (30 - 24). Six more make a full span of 12, and the
    // growth then moves it to 6 hours after `now`.
    _device->SetNow(engine::DeviceClock::Current().Now() + 6h);
    // Nothing has grown at 4.9 s but one patch has at 5.1 s, so the check repeats about every five
    // seconds.
    _loop->RunSeconds(4.9);
    EXPECT_FALSE(Logged(" After DrawMoss"));
    _loop->RunSeconds(0.2);
    EXPECT_TRUE(Logged(" After DrawMoss +1 mossCnt=22"));
    EXPECT_EQ(DataManager::last_moss_time(), now.AddHours(6));
}

TEST_F(TimeServerTest, TheBonusDateFollowsTheDayOfTheMonth) {
    TimeServer& clock = Start({_ntp.hostPort()}, _daytime.hostPort());
    // With all slots full no moss grows during this test.
    MossCollider::mossCount = 24;
    // One day back always has another day of the month, at the turn of a month too.
    const DateTime yesterday = DateTime::Now().AddDays(-1);
    DataManager::set_last_bonus_time(yesterday);
    _loop->RunSeconds(10.0);
    EXPECT_EQ(DataManager::last_bonus_time(), yesterday) << "nothing runs before the first attempt";

    TimeServerTestAccess::CompleteAttempt(clock);
    EXPECT_EQ(DataManager::last_bonus_time().Date(), DateTime::Now().Date());
    const DateTime refreshed = DataManager::last_bonus_time();
    // Time enough for the repeated check to run again on the same day.
    _loop->RunSeconds(10.0);
    EXPECT_EQ(DataManager::last_bonus_time(), refreshed) << "same day: left as it is";
}

// A real NTP daemon on loopback: run with NERILO_CHRONY_TEST=1 where chrony is installed. chronyd serves
// its own clock (local stratum 8) on a free port and never touches the system clock (-x).
TEST_F(TimeServerTest, ARealNtpServerOnLoopbackSynchronisesTheClock) {
    const char* chronyd = "/usr/sbin/chronyd";
    if (std::getenv("NERILO_CHRONY_TEST") == nullptr || !std::filesystem::exists(chronyd)) {
        GTEST_SKIP() << "set NERILO_CHRONY_TEST=1 with chrony installed to run";
    }
    std::uint16_t port = 0;
    {
        // The inner block closes the probe socket, so that the daemon can bind the port number it
        // was given.
        auto probe = platform::UdpSocket::Bind(platform::LoopbackAddress(0));
        ASSERT_TRUE(probe);
        port = probe.value->localAddress().port();
    }
    const std::filesystem::path config = _folder / "chrony.conf";
    // The stream closes at the end of the statement, so the configuration is complete before the
    // daemon reads it. The pid file goes into the test's own folder, and the command port is
    // switched off.
    std::ofstream(config) << "port " << port << "\nbindaddress 127.0.0.1\nallow 127.0.0.1\nlocal stratum 8\n"
                          << "cmdport 0\npidfile " << (_folder / "chronyd.pid").string() << "\n";
    std::vector<std::string> args = {chronyd, "-x", "-d", "-f", config.string()};
    // The pointers refer to the strings in `args`, which must stay unchanged until the daemon has
    // been started. posix_spawn needs the null pointer at the end.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, chronyd, nullptr, nullptr, argv.data(), environ), 0);

    // The device clock is years off; the date must come from the daemon, which serves the system's time.
    TimeServer& clock = Start({"127.0.0.1:" + std::to_string(port)}, "");
    // The daemon may not answer at once after its start. An attempt without an answer still
    // completes, so the next can follow, up to ten in all.
    for (int attempt = 0; attempt < 10 && !Logged("UDP SYNCED"); ++attempt) {
        Sync(clock);
    }
    // Stopped and waited for before the checks, since a failing ASSERT would leave the test with
    // the daemon still running.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);

    ASSERT_TRUE(Logged("UDP SYNCED"));
    // Seconds since 1970 become ticks, and the ticks of 1970-01-01 are added because DateTime
    // counts from year 1. Parts of a second are cut off, well within the five seconds allowed
    // below.
    const DateTime system = DateTime(std::chrono::duration_cast<std::chrono::seconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                             .count() *
                                         TimeSpan::TICKS_PER_SECOND,
                                     DateTimeKind::Utc)
                                .AddTicks(DateTime(1970, 1, 1).Ticks());
    EXPECT_LT(std::abs((TrustedClock::currentDate().ToUniversalTime() - system).TotalSeconds()), 5.0);
}

} // namespace
} // namespace game
