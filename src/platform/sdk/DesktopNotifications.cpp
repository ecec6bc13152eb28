/*
 * Schedules and withdraws a desktop reminder by running command-line tools. Each operation first
 * asks a cached probe whether the session can do this, and gives up quietly if not. Sending
 * creates a systemd timer under a fixed unit name and has the notifier's printed id written to a
 * file. The two kinds of withdrawal rely on exactly these traces: the unit name stops a pending
 * timer, and the id in the file closes a reminder already shown.
 */
#include "platform/sdk/DesktopNotifications.h"

#include "engine/core/DeviceClock.h"
#include "engine/core/Log.h"
#include "platform/sdk/Subprocess.h"

#include <algorithm>
#include <charconv>
#include <fstream>

namespace platform {
namespace {

constexpr const char* TAG = "Notifications";

// The id the notification service gave a shown reminder, as notify-send --print-id wrote it.
std::optional<unsigned> ReadShownId(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string text;
    // Only the first line counts. A missing or empty file, trailing characters or an id of 0 all
    // mean that there is nothing to close.
    if (!in || !std::getline(in, text)) {
        return std::nullopt;
    }
    unsigned id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc{} || end != text.data() + text.size() || id == 0) {
        return std::nullopt;
    }
    return id;
}

} // namespace

DesktopNotifications::DesktopNotifications(DesktopNotificationsDef def) : _def(std::move(def)) {}

std::string DesktopNotifications::CalendarTime(std::chrono::system_clock::time_point instant) {
    // floor rounds towards the past, also before 1970, where a plain cast would round up. A time
    // of 09:00:00.750 becomes 09:00:00, and subtracting the whole days leaves the time of day.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(instant);
    const auto days = std::chrono::floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day date{days};
    const std::chrono::hh_mm_ss time{seconds - days};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld UTC", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                  static_cast<long>(time.seconds().count()));
    return text;
}

bool DesktopNotifications::Run(std::vector<std::string> argv) {
    // The prefix goes first, so the program it names is started and receives the real command as
    // its arguments.
    argv.insert(argv.begin(), _def.commandPrefix.begin(), _def.commandPrefix.end());
    const ProgramResult result = RunProgram(argv, _def.commandTimeout);
    if (!result.error.empty()) {
        engine::Log::Warning(TAG, result.error);
    }
    return result.succeeded();
}

bool DesktopNotifications::Available() {
    // The answer is kept for the life of the object, a negative one too, so a tool installed later
    // goes unnoticed. The systemd probe runs only if the notifier was found.
    if (!_available) {
        std::string reason;
        if (!IsProgramAvailable(_def.notifyProgram)) {
            reason = _def.notifyProgram + " is not installed";
        } else if (!Run({"systemctl", "--user", "show-environment"})) {
            reason = "the session has no user systemd";
        }
        _available = reason.empty();
        if (!reason.empty()) {
            engine::Log::Info(TAG, "no desktop reminders: " + reason);
        }
    }
    return *_available;
}

void DesktopNotifications::RegisterChannel(const NotificationChannel& channel) {
    // The desktop has no channels; every reminder of the app looks the same.
    (void)channel;
}

void DesktopNotifications::CancelAllDisplayedNotifications() {
    // Without a file no id was ever kept, so no shown reminder can be addressed.
    if (_def.shownIdFile.empty() || !Available()) {
        return;
    }
    if (const std::optional<unsigned> id = ReadShownId(_def.shownIdFile)) {
        Run({"gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications", "--object-path",
             "/org/freedesktop/Notifications", "--method", "org.freedesktop.Notifications.CloseNotification",
             std::to_string(*id)});
    }
    std::error_code ignored;
    // Removed whatever the close call returned, so that the same id is not closed again later. The
    // error_code overload reports a failure there instead of throwing.
    std::filesystem::remove(_def.shownIdFile, ignored);
}

void DesktopNotifications::CancelAllScheduledNotifications() {
    if (!Available()) {
        return;
    }
    // Stopping a timer that is not there fails, and means there was nothing to withdraw.
    Run({"systemctl", "--user", "stop", _def.unitName + ".timer"});
}

void DesktopNotifications::CancelAllNotifications() {
    // The timer is stopped first; in the other order it could fire between the two steps and leave
    // a reminder on screen.
    CancelAllScheduledNotifications();
    CancelAllDisplayedNotifications();
}

void DesktopNotifications::SendNotification(const LocalNotification& notification,
                                            const std::string& channelId) {
    (void)channelId;
    if (!Available()) {
        return;
    }
    // The fire time is on the device clock, which a test run may have moved; the timer runs on the
    // system's, so the reminder keeps its distance from now.
    const auto delay = notification.fireTime - engine::DeviceClock::Current().Now();
    const auto when = std::chrono::system_clock::now() + std::max(delay, decltype(delay)::zero());
    // The unit name must match the one CancelAllScheduledNotifications stops. --collect unloads
    // the unit even after a failure, which frees the name, and AccuracySec replaces systemd's
    // default leeway of one minute.
    std::vector<std::string> argv = {"systemd-run",
                                     "--user",
                                     "--quiet",
                                     "--collect",
                                     "--unit=" + _def.unitName,
                                     "--description=Nerilo reminder",
                                     "--on-calendar=" + CalendarTime(when),
                                     "--timer-property=AccuracySec=1s"};
    if (!_def.shownIdFile.empty()) {
        // truncate empties the file at each start of the service, so the id that ReadShownId finds
        // on the first line is the latest.
        argv.push_back("--property=StandardOutput=truncate:" + _def.shownIdFile.string());
    }
    argv.insert(argv.end(),
                {"--", _def.notifyProgram, "--print-id", "--app-name=Nerilo",
                 "--icon=" + notification.smallIcon, "--", notification.title, notification.body});
    if (!Run(argv)) {
        engine::Log::Warning(TAG, "the reminder could not be scheduled");
    }
}

} // namespace platform
