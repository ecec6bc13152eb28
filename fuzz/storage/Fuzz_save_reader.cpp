// Rows of the save file of every type code and every SQLite form (numbers, texts, blobs, NULL), under the
// game state's keys and others, read through the store and the game state's key table. A finding is a
// crash, a sanitizer report, or a value outside its key's range (FuzzSave.h aborts then).
//
// Input: records of 4 bytes and a payload: key, type code, form (0 number, 1 text, 2 blob, 3 NULL),
// payload length, then the payload (a number takes up to 8 bytes, little-endian).

#include "FuzzSave.h"
#include "platform/storage/SaveStore.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <sqlite3.h>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 32> KEYS = {"UserGold",
                                                   "isClockMode",
                                                   "feed_date",
                                                   "feed_bonus_date",
                                                   "cleanup_date",
                                                   "start_time",
                                                   "last_moss_time",
                                                   "last_bonus_time",
                                                   "mossExistList",
                                                   "fish_num_list",
                                                   "fish_max_list",
                                                   "tutorial_status",
                                                   "BGM",
                                                   "waterSound",
                                                   "bg_type",
                                                   "date_format",
                                                   "time_format",
                                                   "language",
                                                   "reviewAsked",
                                                   "reward_watch_count",
                                                   "reward_watch_date",
                                                   "AutoFeed",
                                                   "NeverSleep",
                                                   "Orientation",
                                                   "CleanupButton",
                                                   "transferCode",
                                                   "whatsNewVersion",
                                                   "",
                                                   "other",
                                                   "UserGold ",
                                                   "bgm",
                                                   "\xFF\xFE"};

// The raw connection that writes each input's rows into the file the store reads. The file's table takes
// NULL values, as a file edited by another tool might.
sqlite3* Writer() {
    static sqlite3* db = [] {
        fuzz::QuietSetUp();
        const std::filesystem::path folder = fuzz::ScratchFolder();
        std::filesystem::remove(folder / platform::SaveStore::FILE_NAME);
        sqlite3* opened = nullptr;
        sqlite3_open((folder / platform::SaveStore::FILE_NAME).c_str(), &opened);
        sqlite3_exec(opened,
                     "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;"
                     "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                     "PRAGMA user_version = 1;",
                     nullptr, nullptr, nullptr);
        platform::SaveStore::OpenDefault(folder);
        return opened;
    }();
    return db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sqlite3* db = Writer();
    sqlite3_exec(db, "BEGIN; DELETE FROM entries", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO entries (key, type, value) VALUES (?1, ?2, ?3)", -1,
                       &insert, nullptr);
    std::size_t pos = 0;
    while (pos + 4 <= size) {
        const std::string_view key = KEYS[data[pos] % KEYS.size()];
        const int type = data[pos + 1] % 8;
        const int form = data[pos + 2] % 4;
        const std::size_t length = std::min<std::size_t>(data[pos + 3], size - pos - 4);
        const std::uint8_t* payload = data + pos + 4;
        pos += 4 + length;

        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, type);
        if (form == 0) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, payload, std::min<std::size_t>(length, sizeof bits));
            sqlite3_bind_int64(insert, 3, static_cast<sqlite3_int64>(bits));
        } else if (form == 1) {
            sqlite3_bind_text(insert, 3, reinterpret_cast<const char*>(payload), static_cast<int>(length),
                              SQLITE_TRANSIENT);
        } else if (form == 2) {
            sqlite3_bind_blob(insert, 3, payload, static_cast<int>(length), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(insert, 3);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    fuzz::ReadEveryKey();
    return 0;
}
