/*
 * Turns a JSON settings file into a BuildSettings and holds the one instance in force. The text is
 * read and parsed, then each key is looked up in a table of readers, each of which checks a
 * value's type and stores it in one field. Loading only fills the object the caller passes;
 * SetCurrent has to be called before Current returns those values.
 */
#include "platform/settings/BuildSettings.h"

#include "engine/core/Log.h"
#include "platform/settings/InputFile.h"

#include <functional>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

using Json = nlohmann::json;
using Reader = std::function<bool(const Json&, BuildSettings&)>;

template <typename T>
Reader Field(T BuildSettings::*member) {
    return [member](const Json& value, BuildSettings& settings) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!value.is_boolean()) {
                return false;
            }
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!value.is_string()) {
                return false;
            }
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
            // all_of is true when there are no items, so [] is accepted and empties the list.
            if (!value.is_array() ||
                !std::all_of(value.begin(), value.end(), [](const Json& item) { return item.is_string(); })) {
                return false;
            }
        } else {
            if (!value.is_object() ||
                !std::all_of(value.begin(), value.end(), [](const Json& item) { return item.is_string(); })) {
                return false;
            }
        }
        settings.*member = value.get<T>();
        return true;
    };
}

// Built once, on the first call. A new setting needs a row here, or its key is only warned about
// and ignored.
const std::map<std::string, Reader>& Readers() {
    static const std::map<std::string, Reader> readers = {
        {"appVersion", Field(&BuildSettings::appVersion)},
        {"backupServerUrl", Field(&BuildSettings::backupServerUrl)},
        {"transferCodeScript", Field(&BuildSettings::transferCodeScript)},
        {"serverFileScript", Field(&BuildSettings::serverFileScript)},
        {"backupCaFile", Field(&BuildSettings::backupCaFile)},
        {"backupApiKey",
         [](const Json& value, BuildSettings& settings) {
             // Field would treat a Secret as an object of strings, so this key is checked as a
             // string and wrapped by hand.
             if (!value.is_string()) {
                 return false;
             }
             settings.backupApiKey = Secret(value.get<std::string>());
             return true;
         }},
        {"remoteSettingsUrl", Field(&BuildSettings::remoteSettingsUrl)},
        {"adServerUrl", Field(&BuildSettings::adServerUrl)},
        {"analyticsUrl", Field(&BuildSettings::analyticsUrl)},
        {"ntpServers", Field(&BuildSettings::ntpServers)},
        {"daytimeServer", Field(&BuildSettings::daytimeServer)},
        {"rewardUnitId", Field(&BuildSettings::rewardUnitId)},
        {"secondAdGameId", Field(&BuildSettings::secondAdGameId)},
        {"secondAdPlacementId", Field(&BuildSettings::secondAdPlacementId)},
        {"remoteEnvironmentId", Field(&BuildSettings::remoteEnvironmentId)},
        {"primaryAdFailure", Field(&BuildSettings::primaryAdFailure)},
        {"secondAdFailure", Field(&BuildSettings::secondAdFailure)},
        {"consentRequired", Field(&BuildSettings::consentRequired)},
        {"appPackageId", Field(&BuildSettings::appPackageId)},
        {"supportMail", Field(&BuildSettings::supportMail)},
        {"makerAppsUrl", Field(&BuildSettings::makerAppsUrl)},
        {"translationUrl", Field(&BuildSettings::translationUrl)},
        {"faqPages", Field(&BuildSettings::faqPages)},
        {"storeLinkBase", Field(&BuildSettings::storeLinkBase)},
        {"zorvikPackageId", Field(&BuildSettings::zorvikPackageId)},
        {"kelmarPackageId", Field(&BuildSettings::kelmarPackageId)},
    };
    return readers;
}

BuildSettings& CurrentSettings() {
    static BuildSettings settings;
    return settings;
}

} // namespace

std::optional<std::string> BuildSettings::LoadFile(const std::string& path, BuildSettings& into) {
    std::variant<std::string, InputFileError> text = ReadInputFile(path);
    if (const auto* error = std::get_if<InputFileError>(&text)) {
        return "the settings file: " + error->message;
    }
    return LoadText(std::get<std::string>(text), path, into);
}

std::optional<std::string> BuildSettings::LoadText(const std::string& text, const std::string& origin,
                                                   BuildSettings& into) {
    // The last argument turns exceptions off, so malformed JSON comes back as a discarded value.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        return "the settings file " + origin + " is not a JSON object";
    }
    // Readers work on a copy, so one bad value drops the whole file: {"consentRequired": true,
    // "ntpServers": "a"} sets consentRequired in the copy, then fails on ntpServers, and the
    // caller's object keeps both old values.
    BuildSettings loaded = into;
    for (const auto& [key, value] : root.items()) {
        auto reader = Readers().find(key);
        if (reader == Readers().end()) {
            engine::Log::Warning("Settings",
                                 engine::Concat("unknown setting \"", key, "\" in ", origin, " ignored"));
            continue;
        }
        if (!reader->second(value, loaded)) {
            return "the setting \"" + key + "\" in " + origin + " has the wrong type";
        }
    }
    into = std::move(loaded);
    return std::nullopt;
}

const BuildSettings& BuildSettings::Current() {
    return CurrentSettings();
}

// Assigns into the object that Current refers to, so a reference taken earlier shows the new
// values.
void BuildSettings::SetCurrent(BuildSettings settings) {
    CurrentSettings() = std::move(settings);
}

} // namespace platform
