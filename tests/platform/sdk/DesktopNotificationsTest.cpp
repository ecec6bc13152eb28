/*
 * Checks how reminders become systemd timers and notification calls without touching the desktop.
 * The fixture puts a recorder program in front of every command; it appends the arguments to a log
 * in a temporary folder, and the tests read that log back as lists of arguments. A log hook
 * collects the notification messages, so a missing facility can be checked by what is said and how
 * often. Two further tests run real programs: one covers the subprocess runner, the other, on
 * request only, schedules a real timer.
 */
#include "platform/sdk/DesktopNotifications.h"

#include "engine/core/DeviceClock.h"
#include "engine/core/Log.h"
#include "platform/sdk/Subprocess.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;
using Command = std::vector<std::string>;

// Every command goes to the recorder instead of the desktop, so no test leaves a timer behind.
class DesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards. Each test gets a folder of its own and never sees another's command log or
        // id file.
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-notify-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        engine::Log::SetEchoToStderr(false);
        // The hook captures this, so TearDown has to remove it before the fixture goes away. Only
        // messages with this tag are kept, which leaves other logging out of the line counts.
        _hook = engine::Log::AddHook([this](const engine::LogMessage& message) {
            if (message.tag == "Notifications") {
                _lines.emplace_back(message.text);
            }
        });
    }
    void TearDown() override {
        engine::Log::RemoveHook(_hook);
        engine::Log::SetEchoToStderr(true);
        engine::DeviceClock::Set(nullptr);
        // With an error code, remove_all reports failure instead of throwing out of TearDown.
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
    }

    // Builds settings whose prefix is the recorder, its log, a --fail pair for each listed program
    // and a closing --. The real command follows that, so Def({"systemctl"}) still records
    // systemctl calls but makes them exit with 1.
    DesktopNotificationsDef Def(std::vector<std::string> failing = {}) {
        DesktopNotificationsDef def;
        def.commandPrefix = {NERILO_COMMAND_RECORDER, (_folder / "commands").string()};
        for (const std::string& program : failing) {
            def.commandPrefix.insert(def.commandPrefix.end(), {"--fail", program});
        }
        def.commandPrefix.push_back("--");
        def.unitName = "nerilo-reminder-test";
        // Any program that exists stands for notify-send: the timer that would run it is never made.
        def.notifyProgram = NERILO_COMMAND_RECORDER;
        def.shownIdFile = _folder / "reminder-id";
        return def;
    }

    // Reads the whole log from the start, so commands from earlier calls in the same test count
    // too. A log that was never written gives an empty list.
    [[nodiscard]] std::vector<Command> Commands() const {
        std::vector<Command> commands;
        std::ifstream in(_folder / "commands");
        for (std::string line; std::getline(in, line);) {
            Command command;
            size_t start = 0;
            for (size_t at; (at = line.find('\x1f', start)) != std::string::npos; start = at + 1) {
                command.push_back(line.substr(start, at - start));
            }
            // The rest after the last separator is the final argument. It is added even when
            // empty, so a command keeps its exact argument count.
            command.push_back(line.substr(start));
            commands.push_back(command);
        }
        return commands;
    }

    std::filesystem::path _folder;
    std::vector<std::string> _lines;
    engine::Log::HookId _hook = 0;
};

TEST_F(DesktopNotificationsTest, AReminderIsATransientUserTimerWithTheTextsAsArgumentsOfTheirOwn) {
    // The device clock is set to a fixed moment in 2027, away from the system clock, so a fire
    // time passed on without conversion would not match below.
    engine::DeviceClock::Set(std::make_unique<engine::ManualDeviceClock>(
        std::chrono::sys_days{std::chrono::year{2027} / 1 / 5} + 8h, 9h));
    DesktopNotifications notifications(Def());
    // Texts that a shell or an option parser would take for something else stay plain words.
    const std::string title = "Your fish are hungry.\"; touch /tmp/nerilo-pwned #";
    const std::string body = "--help $(id) `id` 'quoted'";
    // The system time read inside the call lies between these two readings, so the calendar time
    // may match either one.
    const auto before = std::chrono::system_clock::now();
    notifications.SendNotification({.title = title,
                                    .body = body,
                                    .smallIcon = "small_icon",
                                    .fireTime = engine::DeviceClock::Current().Now() + 10h},
                                   "channel0");
    const auto after = std::chrono::system_clock::now();

    const std::vector<Command> commands = Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], (Command{"systemctl", "--user", "show-environment"}));
    const Command& run = commands[1];
    // Guards the fixed indexes up to 8 and the iterator at begin() + 9 below.
    ASSERT_GE(run.size(), 9u);
    EXPECT_EQ(Command(run.begin(), run.begin() + 6),
              (Command{"systemd-run", "--user", "--quiet", "--collect", "--unit=nerilo-reminder-test",
                       "--description=Nerilo reminder"}));
    // The fire time keeps its distance from now on the system's clock, whatever the device clock says.
    const std::string calendar = run[6];
    EXPECT_TRUE(calendar == "--on-calendar=" + DesktopNotifications::CalendarTime(before + 10h) ||
                calendar == "--on-calendar=" + DesktopNotifications::CalendarTime(after + 10h))
        << calendar;
    EXPECT_EQ(run[7], "--timer-property=AccuracySec=1s");
    // The notifier prints the id of the reminder it shows, and this property sends that output to
    // the id file, replacing older content. Withdrawing reads the id from there.
    EXPECT_EQ(run[8], "--property=StandardOutput=truncate:" + (_folder / "reminder-id").string());
    // The first -- ends the options of systemd-run, the second those of the notifier. Without the
    // second, a body starting with --help would be read as an option.
    EXPECT_EQ(Command(run.begin() + 9, run.end()),
              (Command{"--", NERILO_COMMAND_RECORDER, "--print-id", "--app-name=Nerilo", "--icon=small_icon",
                       "--", title, body}));
    EXPECT_FALSE(std::filesystem::exists("/tmp/nerilo-pwned"));
}

TEST_F(DesktopNotificationsTest, WithdrawingStopsTheTimerAndClosesTheShownReminder) {
    DesktopNotifications notifications(Def());
    // Plays the part of a reminder already shown: its id is on disk, and the trailing newline must
    // not reach the close call.
    std::ofstream(_folder / "reminder-id") << "42\n";
    notifications.CancelAllNotifications();
    EXPECT_EQ(Commands(), (std::vector<Command>{
                              {"systemctl", "--user", "show-environment"},
                              {"systemctl", "--user", "stop", "nerilo-reminder-test.timer"},
                              {"gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications",
                               "--object-path", "/org/freedesktop/Notifications", "--method",
                               "org.freedesktop.Notifications.CloseNotification", "42"},
                          }));
    EXPECT_FALSE(std::filesystem::exists(_folder / "reminder-id"));

    // An id file that holds anything but a number is dropped without a call.
    std::ofstream(_folder / "reminder-id") << "42 --system\n";
    notifications.CancelAllDisplayedNotifications();
    // The log still holds the three commands from before, so an unchanged count proves that
    // nothing new was run, not even a timer stop.
    EXPECT_EQ(Commands().size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(_folder / "reminder-id"));
}

TEST_F(DesktopNotificationsTest, WithoutTheFacilityItLogsOnceAndGoesOn) {
    struct Case {
        const char* name;
        DesktopNotificationsDef def;
        const char* line;
        size_t commands;
    };
    DesktopNotificationsDef noNotifier = Def();
    noNotifier.notifyProgram = (_folder / "no-such-notify-send").string();
    // The last column counts commands over all the calls of a row. Without user systemd, the
    // single failed probe is remembered and not repeated; without a notifier, nothing is run at
    // all.
    const Case cases[] = {
        {"no user systemd", Def({"systemctl"}), "no desktop reminders: the session has no user systemd", 1},
        {"no notify-send", noNotifier, "no desktop reminders: ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rows share one folder and one hook, so the log and the collected lines are emptied
        // first.
        std::filesystem::remove(_folder / "commands");
        _lines.clear();
        DesktopNotifications notifications(c.def);
        for (int i = 0; i < 3; ++i) {
            notifications.CancelAllNotifications();
            notifications.SendNotification({.title = "t", .body = "b", .smallIcon = "i", .fireTime = {}},
                                           "c");
        }
        ASSERT_EQ(_lines.size(), 1u);
        // rfind with position 0 tests for a prefix, which allows the message to go on with
        // details.
        EXPECT_EQ(_lines[0].rfind(c.line, 0), 0u) << _lines[0];
        EXPECT_EQ(Commands().size(), c.commands);
    }
}

TEST(Subprocess, ArgumentsArriveUnchangedAndSlowProgramsAreEnded) {
    // printf repeats its format for each argument, so four arguments give four bars, and the empty
    // last one still adds its own. A shell in between would have expanded $(id) and split at the
    // semicolon.
    const ProgramResult echo = RunProgram({"printf", "%s|", "a b", "$(id)", ";", ""}, 2s);
    EXPECT_EQ(echo.exitCode, 0);
    EXPECT_EQ(echo.output, "a b|$(id)|;||");

    // A program that ran and failed has an exit code; one that could not start or was ended has
    // none.
    EXPECT_EQ(RunProgram({"false"}, 2s).exitCode, 1);
    const ProgramResult missing = RunProgram({"nerilo-no-such-program"}, 2s);
    EXPECT_FALSE(missing.exitCode.has_value());
    EXPECT_FALSE(missing.error.empty());

    const auto start = std::chrono::steady_clock::now();
    const ProgramResult slow = RunProgram({"sleep", "10"}, 200ms);
    EXPECT_FALSE(slow.exitCode.has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "the program was not ended";
}

// On a desktop session with user systemd and a notification service, run with
// NERILO_DESKTOP_SESSION_TEST=1: schedules a real reminder an hour ahead and withdraws it.
TEST(DesktopNotificationsSession, ARealReminderIsScheduledAndWithdrawn) {
    if (std::getenv("NERILO_DESKTOP_SESSION_TEST") == nullptr) {
        GTEST_SKIP() << "set NERILO_DESKTOP_SESSION_TEST=1 on a desktop session to run";
    }
    // No command prefix is set here, so the real programs run. The process id in the unit name
    // keeps simultaneous runs apart.
    DesktopNotificationsDef def;
    def.unitName = "nerilo-reminder-test-" + std::to_string(::getpid());
    DesktopNotifications notifications(def);
    notifications.SendNotification({.title = "Nerilo test",
                                    .body = "This reminder is withdrawn at once.",
                                    .smallIcon = "dialog-information",
                                    .fireTime = engine::DeviceClock::Current().Now() + 1h},
                                   "channel0");
    const auto active = [&] {
        return RunProgram({"systemctl", "--user", "is-active", "--quiet", def.unitName + ".timer"}, 3s)
            .exitCode;
    };
    // EXPECT lets the test go on after a failure, so the cancel below still runs and withdraws
    // whatever was scheduled.
    EXPECT_EQ(active(), 0) << "no timer was scheduled";
    notifications.CancelAllNotifications();
    EXPECT_NE(active(), 0) << "the timer is still there";
}

} // namespace
} // namespace platform
