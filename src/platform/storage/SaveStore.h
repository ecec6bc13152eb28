#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// A date-time as the store keeps it: the 64-bit binary form (ticks of 100 ns since 0001-01-01 in bits
/// 0-61, kind in bits 62-63), which the game's DateTime writes and reads.
struct SavedDateTime {
    std::int64_t binary = 0;
    friend bool operator==(const SavedDateTime&, const SavedDateTime&) = default;
};

/// The value types a SaveStore holds.
template <typename T>
concept SaveValue = std::same_as<T, int> || std::same_as<T, bool> || std::same_as<T, std::string> ||
    std::same_as<T, SavedDateTime> || std::same_as<T, std::vector<int>> || std::same_as<T, std::vector<bool>>;

/// What a read found under a key. `problem` says, for Invalid, what is wrong with the stored value.
template <typename T>
struct LoadResult {
    enum class Status {
        Found,   ///< `value` holds the stored value
        Absent,  ///< no value is stored under the key
        Invalid, ///< a value is stored but is not a T of the store's own form (another type, NULL, cut short)
        Failed,  ///< the file could not be read; the store has logged it as an exception
    };
    Status status = Status::Absent;
    T value{};
    std::string problem;
};

/// The key-value save store: one SQLite database file that holds typed values under text keys. The file
/// layout is documented and versioned in SaveStore.cpp.
///
/// Every Save is one committed transaction in rollback-journal mode with synchronous=FULL: when it
/// returns true the value is on disk, and a process killed at any moment leaves every earlier write in the
/// file. Failures (disk full, read-only or locked file) never throw: they are logged as
/// engine::Log::Exception with the tag "SaveStore" and a text that contains the file's path, the call
/// reports them (false, nullopt or the default), and nothing stored before is changed.
///
/// A file that is not a save file is never written over: it is renamed aside (a warning names the new
/// name, and SetAsideFile() gives it) and a new, empty store starts in its place. Not a save file means:
/// not an SQLite database, cut short or grown to other than whole pages, another program's database, or
/// one that SQLite calls malformed or that fails its integrity check when it is opened. A file written by
/// a newer version is left untouched where it is, and the store works in a file of its own beside it
/// (NewerFile()). Keys and values reach SQLite only as bound parameters, and no value may be longer than
/// MAX_VALUE_BYTES, so a file cannot make a read allocate without bound.
///
/// Main thread only; the store has no locks. The connection opens at the first call that needs it (the
/// file and its folder are created then) and stays open; after a failed open the next call tries again.
class SaveStore {
public:
    /// File name of the default store inside the data folder.
    static constexpr std::string_view FILE_NAME = "nerilo_save.db";
    /// Version of the file layout that this code writes (PRAGMA user_version); a file of a higher version
    /// is left untouched (NewerFile()).
    static constexpr int SCHEMA_VERSION = 1;
    /// The longest text or list a value may hold, in bytes; longer ones fail to save or to load.
    static constexpr int MAX_VALUE_BYTES = 4 << 20;

    /// A store over the database file at `file`; nothing is opened yet.
    explicit SaveStore(std::filesystem::path file);
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    /// Points the default store at `dataFolder`/FILE_NAME (closing the file before) and returns it.
    static SaveStore& OpenDefault(const std::filesystem::path& dataFolder);
    /// The default store of the process. Before OpenDefault it has no file: every call fails with an
    /// exception line.
    static SaveStore& Default();

    /// The database file this store reads and writes (empty for the default store before OpenDefault):
    /// the file it was made for, or the file of its own beside it while NewerFile() sits there.
    [[nodiscard]] const std::filesystem::path& FilePath() const { return _file; }
    /// The file the store was made for or pointed at; its name names the save file to the backup server.
    [[nodiscard]] const std::filesystem::path& HomePath() const { return _home; }

    /// What is stored under `key`. Unlike Load, a value of the wrong form is only reported, not logged,
    /// so that the caller can say which setting it concerns.
    template <SaveValue T>
    [[nodiscard]] LoadResult<T> Find(std::string_view key);
    /// The value under `key`, or `defaultValue` when the key is absent or cannot be read.
    template <SaveValue T>
    [[nodiscard]] T Load(std::string_view key, const T& defaultValue) {
        return Load<T>(key).value_or(defaultValue);
    }
    /// The value under `key`; nothing when the key is absent, holds another type or cannot be read. A
    /// value of the wrong form is logged as an error.
    template <SaveValue T>
    [[nodiscard]] std::optional<T> Load(std::string_view key);
    /// Stores `value` under `key`, replacing any value of any type; true once it is committed to disk.
    template <SaveValue T>
    bool Save(std::string_view key, const T& value);
    /// True when a value of any type is stored under `key`; false when not or when the file cannot be read.
    [[nodiscard]] bool KeyExists(std::string_view key);
    /// Closes the connection and removes the file with its journal; true when no file is left. The next
    /// call starts a new, empty file.
    bool DeleteFile();
    /// Closes the connection, leaving the file as it is; the next call opens it again. Whoever replaces
    /// the file as a whole (a restore from a backup) closes the store first.
    void Close();
    /// Opens the file now rather than at the first read or write; false when it cannot be opened.
    bool Open();
    /// Where this store kept an unreadable file it found, if it found one since it was made or pointed
    /// at its folder: the user's old data is there, and the store started anew.
    [[nodiscard]] const std::optional<std::filesystem::path>& SetAsideFile() const { return _setAside; }
    /// A file of a newer layout found at HomePath() since the store was made or pointed at its folder. It
    /// is left untouched for the version that wrote it, and the store works in FilePath() beside it
    /// (HomePath() + ".v" + SCHEMA_VERSION), which keeps this version's progress from run to run.
    [[nodiscard]] const std::optional<std::filesystem::path>& NewerFile() const { return _newerFile; }

private:
    /// One row of the entries table: a type code and either a number or bytes (text or a list).
    struct Stored {
        int type = 0;
        int storageClass = 0;
        std::int64_t number = 0;
        std::string bytes;
    };
    /// The row under a key; `read` is false when the file could not be read (the failure is logged).
    struct ReadResult {
        bool read = false;
        std::optional<Stored> stored;
    };
    enum class OpenResult { Open, NotASaveFile, Newer, Failed };

    bool EnsureOpen();
    OpenResult OpenConnection();
    OpenResult PrepareSchema();
    OpenResult CreateSchema();
    OpenResult HasWholePages();
    [[nodiscard]] bool HasDatabaseHeader() const;
    bool SetAside();
    void Fail(std::string_view action, std::string_view key, std::string_view reason);
    [[nodiscard]] ReadResult Read(std::string_view key);
    bool Write(std::string_view key, const Stored& value);

    std::filesystem::path _home;
    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    // The two statements every load and save runs, prepared once per connection.
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    std::optional<std::filesystem::path> _setAside;
    std::optional<std::filesystem::path> _newerFile;
    int _newerLayout = 0;
};

} // namespace platform
