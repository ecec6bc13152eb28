/*
 * Sends a store's save file to an HTTP server, fetches it back, or deletes the server's copy.
 * Upload, Download and Delete each build their request up front and wrap the transfer in a
 * ServerFileOperation, whose work takes a cancel flag and yields a ServerFileResult. Only a
 * download changes local files: its work writes and checks a temporary file, and the swap into the
 * store waits until the caller runs Finish(). A download therefore has no effect on the store
 * unless Finish() is called, and the store must still exist then.
 */
#include "platform/storage/ServerFile.h"

#include "platform/storage/SaveStore.h"
#include "platform/storage/ServerFileProtocol.h"

#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <fstream>
#include <sqlite3.h>
#include <unistd.h>

namespace platform {
namespace {

namespace protocol = server_file;

// The length is given because the literal holds a NUL: without it the view would stop at 15 bytes
// and miss the terminator that belongs to the header.
constexpr std::string_view SQLITE_HEADER{"SQLite format 3\0", 16};
// Highest entries.type that CheckSaveFile accepts; one row with type 7 is enough to refuse the
// file.
constexpr int LARGEST_TYPE_CODE = 6;

ServerFileResult LocalFailure(std::string error) {
    return {true, std::move(error), protocol::LOCAL_FILE};
}

// Appends to the whole name without a separator, so "a.db" becomes "a.db.download", and that in
// turn "a.db.download-journal", the name SQLite gives its journal.
std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

std::string Escaped(const std::string& text) {
    char* escaped = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
    std::string result = escaped != nullptr ? escaped : "";
    curl_free(escaped);
    return result;
}

// Writes `bytes` to `file` and waits until they are on the disk.
bool WriteDurably(const std::filesystem::path& file, const std::string& bytes) {
    // O_TRUNC drops whatever an earlier, interrupted download left, and 0600 lets only the owner
    // read a newly created file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write() may take fewer bytes than offered. If it takes 4096 of 10000, the next round
        // offers the remaining 5904 from offset 4096.
        const ssize_t step = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (step <= 0) {
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(step);
    }
    // The sync result is kept so that the descriptor is closed either way; success needs both
    // calls to succeed.
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// Makes a rename inside the folder durable, since the new name is stored in the directory and not
// in the file. It is best effort: errors are not reported. An empty path, the parent of a bare
// file name, means the current directory.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

class Connection {
public:
    explicit Connection(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails, and it must still be
            // closed; a null get() then tells the caller of the failure.
            sqlite3_close_v2(_db);
            _db = nullptr;
        }
    }
    ~Connection() { sqlite3_close_v2(_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    [[nodiscard]] sqlite3* get() const { return _db; }

private:
    sqlite3* _db = nullptr;
};

// Owns one prepared statement. If preparing fails the statement stays null and Step() returns
// false, so callers need no separate check unless they want to tell the cases apart. Declare it
// after its Connection so that it is finalized first.
class Query {
public:
    Query(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr); }
    ~Query() { sqlite3_finalize(_stmt); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    [[nodiscard]] bool Step() { return _stmt != nullptr && sqlite3_step(_stmt) == SQLITE_ROW; }
    [[nodiscard]] bool Done() { return _stmt != nullptr && sqlite3_step(_stmt) == SQLITE_DONE; }
    [[nodiscard]] sqlite3_stmt* get() const { return _stmt; }

private:
    sqlite3_stmt* _stmt = nullptr;
};

} // namespace

ServerFileSettings ServerFileSettings::FromBuildSettings(const BuildSettings& settings) {
    ServerFileSettings result;
    result.scriptUrl = JoinUrl(settings.backupServerUrl, settings.serverFileScript);
    result.apiKey = settings.backupApiKey;
    result.caFile = settings.backupCaFile;
    return result;
}

ServerFileOperation::ServerFileOperation(std::function<ServerFileResult(const std::atomic<bool>&)> work,
                                         Finisher finish)
    : _task(std::move(work)), _finish(std::move(finish)) {}

// The finisher runs inside this call, on the caller's thread. For a download it closes the store,
// which is main thread only, so call it there.
ServerFileResult ServerFileOperation::Finish() {
    ServerFileResult result = _task.result();
    return _finish ? _finish(std::move(result)) : result;
}

HttpRequest ServerFile::Request(const std::string& method, const SaveStore& store,
                                const std::string& userName, const Secret& password) const {
    HttpRequest request;
    request.method = method;
    // Uses HomePath() and not FilePath(), so the server's name for the save stays the same while
    // the store works in a file beside a newer one: "nerilo_save.db" is sent even if
    // "nerilo_save.db.v1" is in use.
    const std::string name = store.HomePath().filename().string();
    request.url = _settings.scriptUrl + "?" + std::string(protocol::FILE_PARAM) + "=" + Escaped(name);
    request.secretHeaders.emplace_back(std::string(protocol::API_KEY_HEADER), _settings.apiKey);
    request.userName = userName;
    request.password = password;
    request.caFile = _settings.caFile;
    request.connectTimeoutSeconds = _settings.connectTimeoutSeconds;
    request.timeoutSeconds = _settings.timeoutSeconds;
    request.maxResponseBytes = protocol::MAX_FILE_BYTES;
    return request;
}

// Reads the whole file before returning, so the work needs neither the store nor the disk. A local
// failure is kept in `early` and comes out of the operation like a server's answer, without any
// request being sent.
std::unique_ptr<ServerFileOperation> ServerFile::Upload(SaveStore& store, const std::string& userName,
                                                        const Secret& password) const {
    HttpRequest request = Request("PUT", store, userName, password);
    std::ifstream file(store.FilePath(), std::ios::binary);
    std::optional<ServerFileResult> early;
    if (!file) {
        early = LocalFailure("There is no save file to back up");
    } else {
        request.body.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (file.bad()) {
            early = LocalFailure("The save file could not be read");
        } else if (request.body.size() > protocol::MAX_FILE_BYTES) {
            early = ServerFileResult{true, "The save file is too large to back up", protocol::TOO_LARGE};
        }
    }
    return std::make_unique<ServerFileOperation>(
        [request = std::move(request), early](const std::atomic<bool>& cancel) {
            return early ? *early : ReadServerFileAnswer(PerformHttp(request, &cancel), false);
        },
        nullptr);
}

std::unique_ptr<ServerFileOperation> ServerFile::Download(SaveStore& store, const std::string& userName,
                                                          const Secret& password) const {
    const std::filesystem::path target = store.FilePath();
    // Sits in the same folder as the target because a rename cannot cross file systems.
    const std::filesystem::path temporary = WithSuffix(target, ".download");
    auto work = [request = Request("GET", store, userName, password),
                 temporary](const std::atomic<bool>& cancel) {
        HttpResponse response = PerformHttp(request, &cancel);
        ServerFileResult result = ReadServerFileAnswer(response, true);
        if (result.failed) {
            return result;
        }
        std::error_code ignored;
        // SQLite would take a leftover journal of this name as belonging to the new download when
        // CheckSaveFile opens it.
        std::filesystem::remove(WithSuffix(temporary, "-journal"), ignored);
        if (!WriteDurably(temporary, response.body)) {
            std::filesystem::remove(temporary, ignored);
            return LocalFailure("The downloaded file could not be written");
        }
        // Checked before the finisher can run, so a bad download never replaces the current save.
        if (const auto problem = CheckSaveFile(temporary)) {
            std::filesystem::remove(temporary, ignored);
            return ServerFileResult{true, "The downloaded file " + *problem, protocol::NOT_A_SAVE_FILE};
        }
        return result;
    };
    auto finish = [&store, target, temporary](ServerFileResult result) {
        if (result.failed) {
            return result;
        }
        // The store lets go of its file first; a journal of the old file must never be played into the
        // new one, and the rename itself is atomic, so a crash leaves one whole file or the other.
        store.Close();
        std::error_code error;
        std::filesystem::remove(WithSuffix(target, "-journal"), error);
        std::filesystem::rename(temporary, target, error);
        if (error) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return LocalFailure("The save file could not be replaced: " + error.message());
        }
        // Follows the rename, because it is the rename that has to reach the disk.
        SyncFolder(target.parent_path());
        return result;
    };
    return std::make_unique<ServerFileOperation>(std::move(work), std::move(finish));
}

// Removes only the server's copy; the store just supplies the name for the request, and its local
// file stays.
std::unique_ptr<ServerFileOperation> ServerFile::Delete(SaveStore& store, const std::string& userName,
                                                        const Secret& password) const {
    return std::make_unique<ServerFileOperation>(
        [request = Request("DELETE", store, userName, password)](const std::atomic<bool>& cancel) {
            return ReadServerFileAnswer(PerformHttp(request, &cancel), false);
        },
        nullptr);
}

// Returns nothing for a good file, otherwise the end of a sentence that the caller puts after its
// subject. Cheap header checks come first, then the checks that need SQLite.
std::optional<std::string> ServerFile::CheckSaveFile(const std::filesystem::path& file) {
    {
        // The inner scope closes this stream before SQLite opens the file: on POSIX, closing any
        // descriptor of a file drops the process's locks on it.
        std::ifstream in(file, std::ios::binary);
        char header[100] = {};
        in.read(header, sizeof header);
        if (in.gcount() != sizeof header || std::string_view(header, SQLITE_HEADER.size()) != SQLITE_HEADER) {
            return "is not a save file";
        }
        // Bytes 18 and 19 are the file's journal format: 1 for a rollback journal, which is what the
        // store writes. A file in write-ahead mode would need files beside it that a download lacks.
        if (header[18] != 1 || header[19] != 1) {
            return "is not a save file this version reads";
        }
    }
    Connection connection(file);
    if (connection.get() == nullptr) {
        return "cannot be opened";
    }
    // SQLite opens a file without reading its content, so this is the first query that can fail on
    // a bad one.
    Query version(connection.get(), "PRAGMA user_version");
    if (!version.Step()) {
        return "is not a save file";
    }
    const int layout = sqlite3_column_int(version.get(), 0);
    // A database whose version was never set reports 0, so the lower bound refuses it; with
    // SCHEMA_VERSION at 1, only 1 passes.
    if (layout < 1 || layout > SaveStore::SCHEMA_VERSION) {
        return "was written by a version this one does not read";
    }
    // The argument stops the check at the first problem; a sound file gives the single row "ok".
    Query integrity(connection.get(), "PRAGMA integrity_check(1)");
    if (!integrity.Step() ||
        std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(integrity.get(), 0)), "ok") != 0) {
        return "is damaged";
    }
    Query types(connection.get(),
                "SELECT count(*) FROM entries WHERE typeof(key) <> 'text' OR type < 1 OR type > ?1");
    // Preparing fails when the entries table or one of these columns does not exist, as in another
    // program's database.
    if (types.get() == nullptr) {
        return "is not a save file";
    }
    sqlite3_bind_int(types.get(), 1, LARGEST_TYPE_CODE);
    if (!types.Step() || sqlite3_column_int(types.get(), 0) != 0) {
        return "holds values this version does not read";
    }
    return std::nullopt;
}

} // namespace platform
