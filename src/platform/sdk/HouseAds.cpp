/*
 * Turns a server's manifest and PNG files into a creative whose pictures are already decoded in
 * memory. Fetch drives the work on the calling thread: ParseManifest checks the whole manifest
 * before a picture is requested, then each card goes through ReadCached and DecodePng, and the
 * network is asked only when these yield no picture. The first failure ends the fetch with its
 * reason. Only the cache folder carries over between calls; its files bear the manifest's picture
 * names, so those names must pass IsPictureName before they become paths.
 */
#include "platform/sdk/HouseAds.h"

#include "platform/sdk/ServicesProtocol.h"
#include "platform/sdk/ServicesRequest.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stb_image.h>

namespace platform::house_ads {
namespace {

constexpr double MIN_SECONDS = 5.0;
constexpr double MAX_SECONDS = 60.0;
constexpr std::size_t MAX_CARDS = 8;
constexpr int MAX_PICTURE_SIDE = 2048;

std::optional<std::map<std::string, std::string>> Texts(const nlohmann::json& value) {
    if (!value.is_object() || !value.contains("en")) {
        return std::nullopt;
    }
    std::map<std::string, std::string> texts;
    for (const auto& [language, text] : value.items()) {
        // One value that is not text rejects the whole map, even when the English entry is good.
        if (!text.is_string()) {
            return std::nullopt;
        }
        texts[language] = text.get<std::string>();
    }
    return texts;
}

std::optional<std::string> ReadCached(const std::filesystem::path& path) {
    std::error_code error;
    // When the size cannot be read, file_size returns the largest value of its type, which exceeds
    // the limit, so that case also counts as not cached.
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) > services::MAX_AD_PICTURE_BYTES) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return file ? std::optional(bytes.str()) : std::nullopt;
}

// Writes under a .part name and renames only after a successful flush, so an interrupted write
// does not leave half a picture under the final name. The inner block closes the stream before the
// rename. Failures are not reported: the picture is then simply fetched again by a later load.
void Cache(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::path part = folder / (name + ".part");
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        file << bytes;
        if (!file.flush()) {
            return;
        }
    }
    std::filesystem::rename(part, folder / name, error);
}

} // namespace

bool IsPictureName(std::string_view name) {
    constexpr std::string_view EXTENSION = ".png";
    if (name.size() <= EXTENSION.size() ||
        name.size() > services::MAX_AD_FILE_NAME_LENGTH + EXTENSION.size() ||
        name.substr(name.size() - EXTENSION.size()) != EXTENSION) {
        return false;
    }
    for (char c : name.substr(0, name.size() - EXTENSION.size())) {
        // No dot or slash may stand before the extension, so a name cannot lead out of the cache
        // folder: "card_1.png" passes, while "../a.png" and "Card.png" fail.
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
            return false;
        }
    }
    return true;
}

std::variant<Manifest, std::string> ParseManifest(std::string_view text) {
    if (text.size() > services::MAX_AD_MANIFEST_BYTES) {
        return std::string("the ad manifest is too large");
    }
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        return std::string("the ad manifest is not a JSON object");
    }
    Manifest manifest;
    const auto id = root.find("id");
    const auto seconds = root.find("seconds");
    const auto link = root.find("link");
    const auto cards = root.find("cards");
    if (id == root.end() || !id->is_string() || id->get<std::string>().empty()) {
        return std::string("the ad manifest has no id");
    }
    // Both limits are included: 5 and 60 pass, 4.9 does not. The type test must come before get,
    // which throws on a value that is not a number.
    if (seconds == root.end() || !seconds->is_number() || seconds->get<double>() < MIN_SECONDS ||
        seconds->get<double>() > MAX_SECONDS) {
        return std::string("the ad manifest's length is not 5 to 60 seconds");
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the address must begin with lower-case https.
    if (link == root.end() || !link->is_string() || link->get<std::string>().rfind("https://", 0) != 0) {
        return std::string("the ad manifest's link is not an https address");
    }
    if (cards == root.end() || !cards->is_array() || cards->empty() || cards->size() > MAX_CARDS) {
        return std::string("the ad manifest has not one to eight cards");
    }
    manifest.id = id->get<std::string>();
    manifest.seconds = seconds->get<double>();
    manifest.link = link->get<std::string>();
    for (const nlohmann::json& card : *cards) {
        if (!card.is_object() || !card.contains("picture") || !card["picture"].is_string() ||
            !IsPictureName(card["picture"].get<std::string>())) {
            return std::string("an ad card names no valid picture");
        }
        // A missing title or text becomes a null value, which Texts refuses, so absent and
        // malformed entries end in the same error.
        auto title = Texts(card.value("title", nlohmann::json()));
        auto body = Texts(card.value("text", nlohmann::json()));
        if (!title || !body) {
            return std::string("an ad card lacks its English title or text");
        }
        manifest.cards.push_back({card["picture"].get<std::string>(), std::move(*title), std::move(*body)});
    }
    return manifest;
}

std::optional<AdPicture> DecodePng(std::string_view bytes) {
    constexpr std::string_view SIGNATURE = "\x89PNG\r\n\x1a\n";
    // The image library also reads other formats, so the signature is compared first to let only
    // PNG through.
    if (bytes.size() < SIGNATURE.size() || bytes.substr(0, SIGNATURE.size()) != SIGNATURE ||
        bytes.size() > services::MAX_AD_PICTURE_BYTES) {
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    // Reads just the header, so an oversized picture is refused before its pixels are allocated.
    // At the limit, 2048 by 2048 with 4 bytes each, the pixels take 16,777,216 bytes.
    if (stbi_info_from_memory(data, static_cast<int>(bytes.size()), &width, &height, &channels) == 0 ||
        width <= 0 || height <= 0 || width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE) {
        return std::nullopt;
    }
    // The final 4 asks for RGBA whatever the file holds; channels then reports the file's own
    // count, so the copy below multiplies by 4 instead.
    stbi_uc* pixels =
        stbi_load_from_memory(data, static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return std::nullopt;
    }
    AdPicture picture{width, height,
                      std::vector<std::uint8_t>(pixels, pixels + static_cast<size_t>(width) * height * 4)};
    // The vector has its own copy by now; the library's buffer must be released with the library's
    // own function.
    stbi_image_free(pixels);
    return picture;
}

std::variant<AdCreative, std::string> Fetch(const std::string& baseUrl,
                                            const std::filesystem::path& cacheFolder,
                                            const std::atomic<bool>& stopping) {
    if (baseUrl.empty()) {
        return std::string("no house-ad server address");
    }
    services::Fetched manifestText = services::FetchBody(
        services::ServerGet(baseUrl, services::AD_MANIFEST_PATH, services::MAX_AD_MANIFEST_BYTES), &stopping);
    if (!manifestText.body) {
        return "the ad manifest could not be fetched: " + manifestText.error;
    }
    auto parsed = ParseManifest(*manifestText.body);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        return *error;
    }
    Manifest& manifest = std::get<Manifest>(parsed);
    AdCreative creative{manifest.id, manifest.seconds, manifest.link, {}};
    for (Manifest::Card& card : manifest.cards) {
        std::optional<std::string> bytes = ReadCached(cacheFolder / card.picture);
        // A cached file that no longer decodes is treated like a missing one: it is fetched again
        // and replaced. A file that does decode is used without asking the server, so a picture
        // changed under the same name is not noticed.
        std::optional<AdPicture> picture = bytes ? DecodePng(*bytes) : std::nullopt;
        if (!picture) {
            services::Fetched fetched = services::FetchBody(
                services::ServerGet(baseUrl, std::string(services::AD_FILES_PREFIX) + card.picture,
                                    services::MAX_AD_PICTURE_BYTES),
                &stopping);
            if (!fetched.body) {
                return "the ad picture " + card.picture + " could not be fetched: " + fetched.error;
            }
            picture = DecodePng(*fetched.body);
            if (!picture) {
                return "the ad picture " + card.picture + " is not a PNG picture";
            }
            // Reached only after the bytes have decoded, so a broken download is not kept.
            // Pictures cached before a later card fails stay in the folder and spare the next load
            // those requests.
            Cache(cacheFolder, card.picture, *fetched.body);
        }
        creative.cards.push_back({std::make_shared<const AdPicture>(std::move(*picture)),
                                  std::move(card.title), std::move(card.text)});
    }
    return creative;
}

} // namespace platform::house_ads
