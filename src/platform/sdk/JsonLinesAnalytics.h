#pragma once

#include "platform/sdk/Analytics.h"
#include "platform/sdk/BackgroundQueue.h"

#include <filesystem>
#include <mutex>
#include <string_view>

namespace platform {

/// The desktop's analytics: each event is one JSON line in the data folder (readable by the user; the
/// file is kept under MAX_FILE_BYTES by dropping its oldest lines), and, only while uploading is
/// allowed, batches of the events not yet sent are POSTed to the project's server. The install id is
/// random, made once and kept in the data folder; nothing of the device goes into it. Files and the
/// network are worked on a thread of its own.
class JsonLinesAnalytics final : public AnalyticsSdk {
public:
    static constexpr std::string_view EVENTS_FILE = "analytics.jsonl";
    static constexpr std::string_view INSTALL_ID_FILE = "install_id";
    static constexpr std::size_t MAX_FILE_BYTES = 512 * 1024;
    /// Events wait for this many before a batch goes, or for Flush.
    static constexpr std::size_t BATCH_EVENTS = 20;

    /// `uploadUrl` empty: nothing is ever sent.
    JsonLinesAnalytics(std::filesystem::path folder, std::string uploadUrl);
    /// Sends what is waiting (when allowed) and stops.
    ~JsonLinesAnalytics() override;

    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void GetAppInstanceId(std::function<void(std::string)> done) override;
    void SetUploadAllowed(bool allowed) override;

    /// Sends the waiting events now (when allowed) and blocks until the files and the network are done.
    void Flush();

    /// The id kept in `folder`, made and kept there when there is none (32 random hex digits).
    [[nodiscard]] static std::string InstallId(const std::filesystem::path& folder);

private:
    void Append(std::string line);
    void SendWaiting(const std::atomic<bool>& stopping);

    std::filesystem::path _folder;
    std::string _uploadUrl;
    std::string _installId;
    // Shared with the worker: the events not yet sent (JSON texts) and whether they may go.
    std::mutex _mutex;
    std::vector<std::string> _waiting;
    bool _uploadAllowed = false;
    bool _uploadRefused = false;
    BackgroundQueue _queue;
};

} // namespace platform
