#pragma once

#include "platform/net/HttpTask.h"
#include "platform/settings/BuildSettings.h"
#include "platform/storage/ServerFileAnswer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class SaveStore;

/// Where the file script is and how long to wait for it.
struct ServerFileSettings {
    /// The full address of the server's file script.
    std::string scriptUrl;
    Secret apiKey;
    /// PEM certificates to trust instead of the system's; empty for the system's.
    std::string caFile;
    double connectTimeoutSeconds = 10.0;
    double timeoutSeconds = 30.0;

    /// The backup server of the build settings.
    [[nodiscard]] static ServerFileSettings FromBuildSettings(const BuildSettings& settings);
};

/// One upload, download or deletion in flight. Poll done() on the main thread, then call Finish()
/// once, also on the main thread.
class ServerFileOperation {
public:
    using Finisher = std::function<ServerFileResult(ServerFileResult)>;

    ServerFileOperation(std::function<ServerFileResult(const std::atomic<bool>&)> work, Finisher finish);

    [[nodiscard]] bool done() const { return _task.done(); }
    /// The result. A download replaces the local save file here, after its copy has been checked.
    [[nodiscard]] ServerFileResult Finish();

private:
    HttpTask<ServerFileResult> _task;
    Finisher _finish;
};

/// The save store's server-file client: keeps a copy of a store's file on the backup server under a
/// user name and password (platform/storage/ServerFileProtocol.h). The network work runs on a worker
/// thread; the store is read and replaced only on the main thread.
///
/// A download is written to a temporary file beside the store's file and checked to be a save file of a
/// layout this version reads before it replaces the store's file in one rename; any failure leaves the
/// local file exactly as it was. Passwords and the API key are never logged.
class ServerFile {
public:
    explicit ServerFile(ServerFileSettings settings) : _settings(std::move(settings)) {}

    /// Sends the store's file (read now) under `userName` and `password`.
    [[nodiscard]] std::unique_ptr<ServerFileOperation> Upload(SaveStore& store, const std::string& userName,
                                                              const Secret& password) const;
    /// Fetches the copy kept under `userName` and `password` over the store's file.
    [[nodiscard]] std::unique_ptr<ServerFileOperation> Download(SaveStore& store, const std::string& userName,
                                                                const Secret& password) const;
    /// Removes the copy kept under `userName` and `password`; the server then retires the user name.
    [[nodiscard]] std::unique_ptr<ServerFileOperation> Delete(SaveStore& store, const std::string& userName,
                                                              const Secret& password) const;

    /// Nothing when `file` is a save file whose layout this version reads; otherwise what is wrong.
    [[nodiscard]] static std::optional<std::string> CheckSaveFile(const std::filesystem::path& file);

private:
    [[nodiscard]] HttpRequest Request(const std::string& method, const SaveStore& store,
                                      const std::string& userName, const Secret& password) const;

    ServerFileSettings _settings;
};

} // namespace platform
