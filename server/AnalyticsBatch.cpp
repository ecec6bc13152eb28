/*
 * Turns the body of an analytics request into an AnalyticsBatch, or into one sentence that says
 * why it is refused. Parse works from the outside in: size, JSON, installation id, event list,
 * then ParseEvent for each event in order. The first failed check ends the work, so a batch is
 * taken whole or not at all, and `error` is written only on a refusal.
 */
#include "AnalyticsBatch.h"

#include "platform/sdk/ServicesProtocol.h"

#include <nlohmann/json.hpp>

namespace backup {
namespace {

namespace services = platform::services;

// Used for event names and for parameter keys. The ranges are spelled out, so the locale has no
// say and each byte of a non-ASCII character is refused.
bool IsName(const std::string& text) {
    if (text.empty() || text.size() > services::MAX_EVENT_NAME_LENGTH) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

// Printable ASCII without spaces: a random id in whatever alphabet the app draws it from.
bool IsInstallId(const std::string& text) {
    if (text.empty() || text.size() > services::MAX_INSTALL_ID_LENGTH) {
        return false;
    }
    for (const char c : text) {
        // Bytes from 0x80 up are refused whether char is signed or not: they are either negative,
        // and so below the space, or above '~'.
        if (c <= ' ' || c > '~') {
            return false;
        }
    }
    return true;
}

// YYYY-MM-DDTHH:MM:SS, optional fractions of a second, Z.
bool IsUtcTime(const std::string& text) {
    // In FORM a 'd' stands for a digit and any other character for itself. FORM has 19 characters,
    // so the text may have 20 (with the Z) to 30, which leaves room for a dot and nine digits.
    constexpr std::string_view FORM = "dddd-dd-ddTdd:dd:dd";
    if (text.size() < FORM.size() + 1 || text.size() > FORM.size() + 11 || text.back() != 'Z') {
        return false;
    }
    for (std::size_t i = 0; i < FORM.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (FORM[i] == 'd' ? !digit : text[i] != FORM[i]) {
            return false;
        }
    }
    // Reads two digits at a fixed offset: month at 5, day 8, hour 11, minute 14, second 17. It
    // must come after the loop above, which has proved that digits stand there. The day is
    // compared with 31 whatever the month, and second 60 is let through for a leap second.
    const auto number = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    if (number(5) < 1 || number(5) > 12 || number(8) < 1 || number(8) > 31 || number(11) > 23 ||
        number(14) > 59 || number(17) > 60) {
        return false;
    }
    // What stands between the seconds and the Z: empty for "12:00:05Z", ".25" for "12:00:05.25Z".
    // A dot alone is refused by the size check below.
    const std::string_view rest = std::string_view(text).substr(FORM.size(), text.size() - FORM.size() - 1);
    if (rest.empty()) {
        return true;
    }
    return rest.size() >= 2 && rest.front() == '.' &&
           rest.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<AnalyticsBatch::Event> ParseEvent(const nlohmann::json& json, std::string& error) {
    if (!json.is_object()) {
        error = "an event is not an object";
        return std::nullopt;
    }
    const auto time = json.find("time");
    const auto name = json.find("name");
    if (time == json.end() || !time->is_string() || !IsUtcTime(time->get<std::string>())) {
        error = "an event's time is not an ISO-8601 UTC time";
        return std::nullopt;
    }
    if (name == json.end() || !name->is_string() || !IsName(name->get<std::string>())) {
        error = "an event's name is not 1 to " + std::to_string(services::MAX_EVENT_NAME_LENGTH) +
                " characters of A-Z, a-z, 0-9 and _";
        return std::nullopt;
    }
    const auto params = json.find("params");
    // An event without params is stored as "{}", so Event::params holds a JSON object either way.
    nlohmann::json kept = nlohmann::json::object();
    if (params != json.end()) {
        if (!params->is_object()) {
            error = "an event's params are not an object";
            return std::nullopt;
        }
        for (const auto& [key, value] : params->items()) {
            // Booleans, nulls, lists and nested objects are refused, which keeps the parameters
            // flat. One bad parameter refuses the event, and with it the batch.
            if (!IsName(key) || !(value.is_string() || value.is_number())) {
                error = "an event's parameter is not a name with a text or a number";
                return std::nullopt;
            }
        }
        kept = *params;
    }
    // dump throws on text that is not UTF-8, but the parser has already refused such a body.
    return AnalyticsBatch::Event{time->get<std::string>(), name->get<std::string>(), kept.dump()};
}

} // namespace

std::optional<AnalyticsBatch> AnalyticsBatch::Parse(std::string_view body, std::string& error) {
    if (body.size() > services::MAX_ANALYTICS_BATCH_BYTES) {
        error = "the batch is larger than " + std::to_string(services::MAX_ANALYTICS_BATCH_BYTES) + " bytes";
        return std::nullopt;
    }
    // With exceptions turned off, a syntax error gives a discarded value. That is not an object
    // either, so the next check covers both cases.
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) {
        error = "the batch is not a JSON object";
        return std::nullopt;
    }
    const auto installId = json.find("installId");
    if (installId == json.end() || !installId->is_string() || !IsInstallId(installId->get<std::string>())) {
        error = "the batch's installId is not 1 to " + std::to_string(services::MAX_INSTALL_ID_LENGTH) +
                " printable characters";
        return std::nullopt;
    }
    const auto events = json.find("events");
    if (events == json.end() || !events->is_array() || events->empty() ||
        events->size() > services::MAX_BATCH_EVENTS) {
        error = "the batch's events are not a list of 1 to " + std::to_string(services::MAX_BATCH_EVENTS);
        return std::nullopt;
    }
    AnalyticsBatch batch{installId->get<std::string>(), {}};
    batch.events.reserve(events->size());
    for (const nlohmann::json& event : *events) {
        // ParseEvent has already written the reason. The events collected so far are dropped with
        // the local batch.
        std::optional<Event> parsed = ParseEvent(event, error);
        if (!parsed) {
            return std::nullopt;
        }
        batch.events.push_back(std::move(*parsed));
    }
    return batch;
}

} // namespace backup
