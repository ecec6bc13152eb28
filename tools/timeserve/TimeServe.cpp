// nerilo-timeserve: an NTP and a daytime server on 127.0.0.1 that answer with a chosen date, so a headless
// run of the app can be pointed at them through its settings. Stops by itself after --seconds.

#include "timeserve/TimeResponders.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

int main(int argc, char** argv) {
    CLI::App app{"Answers NTP (UDP) and daytime (TCP) requests on 127.0.0.1 with a chosen date."};
    int ntpPort = 0;
    int daytimePort = 0;
    std::string date;
    double seconds = 60.0;
    timeserve::NtpBehaviour ntpBehaviour = timeserve::NtpBehaviour::Answer;
    timeserve::DaytimeBehaviour daytimeBehaviour = timeserve::DaytimeBehaviour::Healthy;
    int delayMs = 1000;
    app.add_option("--ntp-port", ntpPort, "UDP port of the NTP server (0: a free one)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--daytime-port", daytimePort, "TCP port of the daytime server (0: a free one)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--date", date,
                   "UTC date and time to answer with at start, e.g. 2030-06-01T12:00:00 "
                   "(default: the system clock)");
    app.add_option("--seconds", seconds, "stop after this many seconds")->check(CLI::Range(0.1, 86400.0));
    app.add_option("--ntp", ntpBehaviour,
                   "how NTP requests are answered: answer, silent, short, wrong-port, slow, hostile "
                   "(forgeries first, then the true answer)")
        ->transform(CLI::CheckedTransformer(
            std::map<std::string, timeserve::NtpBehaviour>{{"answer", timeserve::NtpBehaviour::Answer},
                                                           {"silent", timeserve::NtpBehaviour::Silent},
                                                           {"short", timeserve::NtpBehaviour::Short},
                                                           {"wrong-port", timeserve::NtpBehaviour::WrongPort},
                                                           {"slow", timeserve::NtpBehaviour::Slow},
                                                           {"hostile", timeserve::NtpBehaviour::Hostile}}));
    app.add_option("--daytime", daytimeBehaviour,
                   "how daytime connections are answered: healthy, unhealthy, short, slow, trickle (one "
                   "byte per delay)")
        ->transform(CLI::CheckedTransformer(std::map<std::string, timeserve::DaytimeBehaviour>{
            {"healthy", timeserve::DaytimeBehaviour::Healthy},
            {"unhealthy", timeserve::DaytimeBehaviour::Unhealthy},
            {"short", timeserve::DaytimeBehaviour::Short},
            {"slow", timeserve::DaytimeBehaviour::Slow},
            {"trickle", timeserve::DaytimeBehaviour::Trickle}}));
    app.add_option("--delay-ms", delayMs, "the delay of slow and trickling answers")
        ->check(CLI::Range(0, 60000));
    CLI11_PARSE(app, argc, argv);

    const auto started = std::chrono::system_clock::now();
    auto start = started;
    if (!date.empty()) {
        int year = 0;
        unsigned month = 0, day = 0;
        int hour = 0, minute = 0, second = 0;
        char end = 0;
        if (std::sscanf(date.c_str(), "%d-%u-%uT%d:%d:%d%c", &year, &month, &day, &hour, &minute, &second,
                        &end) != 6 ||
            !std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{month},
                                         std::chrono::day{day}}
                 .ok() ||
            hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
            std::fprintf(stderr, "nerilo-timeserve: --date must read like 2030-06-01T12:00:00\n");
            return 2;
        }
        const auto parsed = std::chrono::sys_days{std::chrono::year{year} / std::chrono::month{month} /
                                                  std::chrono::day{day}} +
                            std::chrono::hours{hour} + std::chrono::minutes{minute} +
                            std::chrono::seconds{second};
        start = parsed;
    }
    auto now = [start, started] { return start + (std::chrono::system_clock::now() - started); };
    timeserve::NtpResponder ntp(now, static_cast<std::uint16_t>(ntpPort));
    timeserve::DaytimeResponder daytime(now, static_cast<std::uint16_t>(daytimePort));
    if (!ntp.ok() || !daytime.ok()) {
        std::fprintf(stderr, "nerilo-timeserve: %s\n", (!ntp.ok() ? ntp.error() : daytime.error()).c_str());
        return 1;
    }
    ntp.SetBehaviour(ntpBehaviour, std::chrono::milliseconds(delayMs));
    daytime.SetBehaviour(daytimeBehaviour, std::chrono::milliseconds(delayMs));
    std::printf("ntp %s\ndaytime %s\n", ntp.hostPort().c_str(), daytime.hostPort().c_str());
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    std::printf("answered %d ntp requests, %d daytime connections\n", ntp.requests(), daytime.connections());
    return 0;
}
