/*
 * Copies a SQLite database through two connections: the source is opened read-only, the target is
 * created if needed, and a single backup step moves the contents. Both connections close on every
 * way out.
 */
#include "platform/storage/SaveSnapshot.h"

#include <memory>
#include <sqlite3.h>

namespace platform {
namespace {

// Long enough for the app to commit one value, short enough that a start is not held up.
constexpr int BUSY_WAIT_MS = 2000;

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

Database OpenDatabase(const std::filesystem::path& file, int flags, std::string& error) {
    sqlite3* db = nullptr;
    const int result = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    // SQLite can hand back a connection even when opening fails, so it is owned before the check,
    // and its message is read before it closes.
    Database owned(db);
    if (result != SQLITE_OK) {
        error =
            "cannot open " + file.string() + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
        return nullptr;
    }
    return owned;
}

} // namespace

std::optional<std::string> CopySaveSnapshot(const std::filesystem::path& from,
                                            const std::filesystem::path& to) {
    std::error_code missing;
    if (!std::filesystem::exists(from, missing)) {
        return std::nullopt;
    }
    std::string error;
    Database source = OpenDatabase(from, SQLITE_OPEN_READONLY, error);
    if (source == nullptr) {
        return error;
    }
    sqlite3_busy_timeout(source.get(), BUSY_WAIT_MS);
    Database copy = OpenDatabase(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (copy == nullptr) {
        return error;
    }
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
    if (backup == nullptr) {
        return "cannot copy " + from.string() + ": " + sqlite3_errmsg(copy.get());
    }
    // -1 copies all pages in one step, so no other process's commit can fall between two parts of
    // the copy.
    const int stepped = sqlite3_backup_step(backup, -1);
    // Finished before the result is tested, because sqlite3_close refuses a connection that still
    // has an unfinished backup.
    sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) {
        return "cannot copy " + from.string() + ": " + sqlite3_errstr(stepped);
    }
    return std::nullopt;
}

} // namespace platform
