#pragma once

#include <cstddef>
#include <string_view>

/// What the app's service clients (remote settings, house ads, analytics) and the project's server agree
/// on. Each base address is a build setting of its own (remoteSettingsUrl, adServerUrl, analyticsUrl), so
/// the three may live on different hosts; the project's one server answers all of them. Requests:
///
///     GET  <remoteSettingsUrl>remoteSettings.json  the remote settings, one JSON object
///     GET  <adServerUrl>ads/rewarded.json           the manifest of the rewarded house ad on offer
///     GET  <adServerUrl>ads/NAME                    a picture the manifest names (NAME: see below)
///     POST <analyticsUrl>analytics                  one batch of analytics events (JSON); 204 when stored
///
/// Every request carries the API key in the header platform::server_file::API_KEY_HEADER, and the server
/// applies to them the same per-address rate limit as to backup requests. A failed request answers with
/// {"error": CODE, "message": TEXT} and a status of 400 or more, with the codes of ServerFileProtocol.h.
///
/// Remote settings: an object whose keys are setting names and values numbers, strings or booleans, for
/// example {"RewardMax": 3, "consentRequired": false}. Unknown keys are for newer apps and are ignored.
///
/// Rewarded ad manifest: {"id": TEXT, "seconds": NUMBER (5 to 60), "link": URL, "cards": [{"picture": NAME,
///                        "title": {LANG: TEXT, ...}, "text": {LANG: TEXT, ...}}]}
/// with one to eight cards; LANG is a language code ("en", "ja", "ko", "fr", "zh-Hant"), "en" required.
///
/// Analytics batch: {"installId": TEXT, "events": [{"time": ISO-8601 UTC, "name": TEXT,
///                   "params": {NAME: TEXT or NUMBER, ...}}, ...]}
/// installId is a random id of the installation (at most MAX_INSTALL_ID_LENGTH printable ASCII characters,
/// no spaces), never derived from the device; time is YYYY-MM-DDTHH:MM:SSZ, fractions of a second allowed; a
/// batch holds one to MAX_BATCH_EVENTS events; a name is at most MAX_EVENT_NAME_LENGTH characters of
/// [A-Za-z0-9_], and so is a parameter's name. Keys of a batch or an event that are not named here are for
/// newer apps; the server ignores them.
namespace platform::services {

inline constexpr std::string_view REMOTE_SETTINGS_PATH = "remoteSettings.json";
inline constexpr std::string_view AD_MANIFEST_PATH = "ads/rewarded.json";
inline constexpr std::string_view AD_FILES_PREFIX = "ads/";
inline constexpr std::string_view ANALYTICS_PATH = "analytics";

/// A file name under ads/: 1 to 64 characters of [a-z0-9_-], then ".png" or ".json".
inline constexpr std::size_t MAX_AD_FILE_NAME_LENGTH = 64;

/// Size caps both sides apply: a larger answer or request is refused whole.
inline constexpr std::size_t MAX_REMOTE_SETTINGS_BYTES = 64 * 1024;
inline constexpr std::size_t MAX_AD_MANIFEST_BYTES = 64 * 1024;
inline constexpr std::size_t MAX_AD_PICTURE_BYTES = 1024 * 1024;
inline constexpr std::size_t MAX_ANALYTICS_BATCH_BYTES = 256 * 1024;
inline constexpr std::size_t MAX_BATCH_EVENTS = 500;
inline constexpr std::size_t MAX_EVENT_NAME_LENGTH = 40;
inline constexpr std::size_t MAX_INSTALL_ID_LENGTH = 64;

} // namespace platform::services
