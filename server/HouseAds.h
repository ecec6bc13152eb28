#pragma once

#include <filesystem>
#include <httplib.h>
#include <optional>
#include <string>
#include <string_view>

namespace backup {

/// The house ads: the manifest rewarded.json and the pictures it names, files of one folder served under
/// ads/. Only names of the protocol's strict form are looked up, so no request reaches a path outside the
/// folder; files are read at each request, so the folder's ads can be changed while the server runs.
class HouseAds {
public:
    /// Nothing and an error text when `folder` is not a folder.
    [[nodiscard]] static std::optional<HouseAds> Open(const std::filesystem::path& folder,
                                                      std::string& error);

    /// 1 to MAX_AD_FILE_NAME_LENGTH characters of [a-z0-9_-], then ".png" or ".json".
    [[nodiscard]] static bool IsFileName(std::string_view name);

    /// GET /ads/NAME answers the file with its content type; 404 for a bad or missing name.
    void Handle(const httplib::Request& request, httplib::Response& response) const;

private:
    explicit HouseAds(std::filesystem::path folder) : _folder(std::move(folder)) {}

    std::filesystem::path _folder;
};

} // namespace backup
