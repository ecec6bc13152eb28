#include "platform/storage/SaveStore.h"

#include "engine/core/Log.h"

#include <fstream>
#include <limits>
#include <sqlite3.h>
#include <system_error>
#include <utility>

// File layout, version 1 (PRAGMA user_version = 1):
//
//   CREATE TABLE entries (
//       key   TEXT PRIMARY KEY NOT NULL,
//       type  INTEGER NOT NULL,
//       value NOT NULL
//   );
//
// One row per key. `type` says how `value` reads:
//   1 int        INTEGER, a 32-bit signed value
//   2 bool       INTEGER, 0 or 1
//   3 text       TEXT, UTF-8
//   4 date-time  INTEGER, the 64-bit binary form (ticks of 100 ns since 0001-01-01 in bits 0-61, kind in
//                bits 62-63: 0 unspecified, 1 UTC, 2 local; a local date holds its UTC ticks)
//   5 int list   BLOB, 4 bytes per element, little-endian two's complement
//   6 bool list  BLOB, 1 byte per element, 0 or 1
//
// A file with user_version 0 and no tables is a new file and gets this layout. A later version may add
// type codes or tables; it must raise user_version, and this code then leaves the file alone.

namespace platform {
namespace {

constexpr std::string_view TAG = "SaveStore";
// While another connection holds the lock, a call may block this long before SQLite reports the
// file as busy.
constexpr int BUSY_TIMEOUT_MS = 2000;
// Bounds the search in SetAside, which tries ".broken", then ".broken1" up to ".broken999".
constexpr int MAX_ASIDE_NAMES = 1000;

// These numbers are written into the files, so an existing one cannot be changed or reused without
// misreading saved rows.
enum TypeCode : int { INT = 1, BOOL = 2, TEXT = 3, DATE_TIME = 4, INT_LIST = 5, BOOL_LIST = 6 };

// The last branch takes whatever the others do not name, so a new value type needs its own branch
// here as well as in Find and Save; otherwise it would be labelled a bool list.
template <typename T>
constexpr int TypeCodeOf() {
    if constexpr (std::same_as<T, int>) {
        return INT;
    } else if constexpr (std::same_as<T, bool>) {
        return BOOL;
    } else if constexpr (std::same_as<T, std::string>) {
        return TEXT;
    } else if constexpr (std::same_as<T, SavedDateTime>) {
        return DATE_TIME;
    } else if constexpr (std::same_as<T, std::vector<int>>) {
        return INT_LIST;
    } else {
        return BOOL_LIST;
    }
}

// Finalizes its statement on every path out of a function.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) {
        // The length is passed because a string_view need not end in a zero byte. When preparing
        // fails the pointer stays null, which ok reports and sqlite3_finalize accepts.
        sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    [[nodiscard]] bool ok() const { return _stmt != nullptr; }
    [[nodiscard]] sqlite3_stmt* get() const { return _stmt; }

private:
    sqlite3_stmt* _stmt = nullptr;
};

// A statement prepared once per connection and kept in `slot`; it is reset for the next use on every path
// out of a function.
class Reused {
public:
    // _stmt is a reference to the slot, so preparing into the slot also sets _stmt. If that fails
    // the slot stays null and the next use tries again.
    Reused(sqlite3* db, sqlite3_stmt*& slot, std::string_view sql) : _stmt(slot) {
        if (_stmt == nullptr) {
            sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &slot,
                               nullptr);
        }
    }
    ~Reused() {
        if (_stmt != nullptr) {
            // A statement left on a row keeps its read lock on the file, which would hold up
            // writers in other processes. Clearing the bindings also frees the copies of the key
            // and value.
            sqlite3_reset(_stmt);
            sqlite3_clear_bindings(_stmt);
        }
    }
    Reused(const Reused&) = delete;
    Reused& operator=(const Reused&) = delete;

    [[nodiscard]] bool ok() const { return _stmt != nullptr; }
    [[nodiscard]] sqlite3_stmt* get() const { return _stmt; }

private:
    sqlite3_stmt*& _stmt;
};

std::string ErrorText(sqlite3* db) {
    // sqlite3_open_v2 leaves the handle null only when it cannot allocate one, hence the fixed
    // text.
    return db != nullptr ? std::string(sqlite3_errmsg(db)) : std::string("out of memory");
}

bool IsNotASaveFile(int code) {
    // The low byte of an extended code is its primary code. The short read must be compared in
    // full: its low byte is the general I/O error, and matching on that would set a good file
    // aside after a mere disk error.
    const int primary = code & 0xFF;
    // A file cut short inside its first page reads short rather than corrupt.
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || code == SQLITE_IOERR_SHORT_READ;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    // Appends to the name itself; operator/ would make the suffix a file inside a folder.
    result += suffix;
    return result;
}

} // namespace

SaveStore::SaveStore(std::filesystem::path file) : _home(std::move(file)), _file(_home) {}

SaveStore::~SaveStore() {
    Close();
}

SaveStore& SaveStore::OpenDefault(const std::filesystem::path& dataFolder) {
    SaveStore& store = Default();
    store.Close();
    store._home = dataFolder / FILE_NAME;
    store._file = store._home;
    store._setAside.reset();
    store._newerFile.reset();
    return store;
}

SaveStore& SaveStore::Default() {
    // The path is empty until OpenDefault supplies one, and EnsureOpen refuses an empty path.
    static SaveStore store{std::filesystem::path{}};
    return store;
}

// Statements go before their connection, because sqlite3_close_v2 keeps a connection alive while
// statements on it remain. Setting the pointers to null makes a second call harmless and lets
// Reused prepare afresh on the next connection.
void SaveStore::Close() {
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    _select = nullptr;
    _upsert = nullptr;
    if (_db != nullptr) {
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

// Builds and logs one message; an empty key is left out. Saving "level" might give: cannot save
// "level" in save file /data/x: disk I/O error.
void SaveStore::Fail(std::string_view action, std::string_view key, std::string_view reason) {
    std::string text = engine::Concat("cannot ", action);
    if (!key.empty()) {
        text += engine::Concat(" \"", key, "\"");
    }
    text += engine::Concat(" in save file ", _file.string(), ": ", reason);
    engine::Log::Exception(TAG, text);
}

bool SaveStore::EnsureOpen() {
    if (_db != nullptr) {
        return true;
    }
    if (_file.empty()) {
        Fail("open", {}, "no data folder was given");
        return false;
    }
    OpenResult result = OpenConnection();
    if (result == OpenResult::Newer && _file == _home) {
        // The newer version's file stays exactly as it is, where that version looks for it; this run
        // keeps its progress in a file of its own beside it, found again by the next run.
        _newerFile = _file;
        _file = WithSuffix(_home, engine::Concat(".v", SCHEMA_VERSION));
        engine::Log::Warning(
            TAG, engine::Concat("save file ", _home.string(), " was written by a newer version (layout ",
                                _newerLayout, ", this one reads up to ", SCHEMA_VERSION,
                                "); it is left as it is and this version saves in ", _file.string()));
        result = OpenConnection();
    }
    switch (result) {
    case OpenResult::Open:
        return true;
    case OpenResult::Failed:
        return false;
    case OpenResult::Newer:
        Fail("open", {},
             engine::Concat("it was written by a newer version (layout ", _newerLayout,
                            ", this one reads up to ", SCHEMA_VERSION, "); it is left as it is"));
        return false;
    case OpenResult::NotASaveFile:
        break;
    }
    // Keep the user's file under another name rather than write over it, then start a new store.
    if (!SetAside()) {
        return false;
    }
    return OpenConnection() == OpenResult::Open;
}

SaveStore::OpenResult SaveStore::OpenConnection() {
    std::error_code error;
    const std::filesystem::path folder = _file.parent_path();
    // A bare file name has no parent folder, and then there is nothing to create.
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            Fail("open", {}, engine::Concat("cannot create its folder: ", error.message()));
            return OpenResult::Failed;
        }
    }
    const int code =
        sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; the error text is read from
        // it before Close releases it.
        Fail("open", {}, ErrorText(_db));
        Close();
        return OpenResult::Failed;
    }
    // IsNotASaveFile needs extended codes to recognise a short read. This and the next two
    // settings belong to the connection, so they are made anew at each open.
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, BUSY_TIMEOUT_MS);
    sqlite3_limit(_db, SQLITE_LIMIT_LENGTH, MAX_VALUE_BYTES);
    const OpenResult result = PrepareSchema();
    if (result != OpenResult::Open) {
        Close();
    }
    return result;
}

SaveStore::OpenResult SaveStore::PrepareSchema() {
    // The first statement that reads the file tells whether it is a database at all.
    int version = 0;
    {
        Statement query(_db, "PRAGMA user_version");
        const int code = query.ok() ? sqlite3_step(query.get()) : sqlite3_errcode(_db);
        if (code != SQLITE_ROW) {
            if (IsNotASaveFile(code)) {
                return OpenResult::NotASaveFile;
            }
            Fail("open", {}, ErrorText(_db));
            return OpenResult::Failed;
        }
        version = sqlite3_column_int(query.get(), 0);
    }
    if (version > SCHEMA_VERSION) {
        _newerLayout = version;
        return OpenResult::Newer;
    }
    if (sqlite3_exec(_db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        const int code = sqlite3_extended_errcode(_db);
        if (IsNotASaveFile(code)) {
            return OpenResult::NotASaveFile;
        }
        Fail("open", {}, ErrorText(_db));
        return OpenResult::Failed;
    }
    if (version < SCHEMA_VERSION) {
        return CreateSchema();
    }
    {
        Statement probe(_db, "SELECT key, type, value FROM entries LIMIT 0");
        if (!probe.ok()) {
            return OpenResult::NotASaveFile;
        }
    }
    // A damaged page further in would fail reads and writes of some keys on every start; such a file is
    // treated like any other that is not a save file. The check reads the whole file, a few pages.
    Statement check(_db, "PRAGMA integrity_check(1)");
    const int code = check.ok() ? sqlite3_step(check.get()) : sqlite3_errcode(_db);
    if (code != SQLITE_ROW) {
        if (IsNotASaveFile(code)) {
            return OpenResult::NotASaveFile;
        }
        Fail("open", {}, ErrorText(_db));
        return OpenResult::Failed;
    }
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (verdict == nullptr || std::string_view(verdict) != "ok") {
        return OpenResult::NotASaveFile;
    }
    return HasWholePages();
}

SaveStore::OpenResult SaveStore::HasWholePages() {
    // SQLite reads the missing end of a file cut inside its last page as zeros, and the integrity check
    // passes on it while a stored value comes back shortened. A file that is not its page count times its
    // page size is damaged. The read transaction holds off writers of other processes, so the size is
    // not measured halfway through one of their commits.
    if (sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail("open", {}, ErrorText(_db));
        return OpenResult::Failed;
    }
    const auto end = [this](OpenResult result) {
        sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
        return result;
    };
    Statement pages(_db, "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size");
    const int code = pages.ok() ? sqlite3_step(pages.get()) : sqlite3_errcode(_db);
    if (code != SQLITE_ROW) {
        if (IsNotASaveFile(code)) {
            return end(OpenResult::NotASaveFile);
        }
        Fail("open", {}, ErrorText(_db));
        return end(OpenResult::Failed);
    }
    const auto expected = static_cast<std::uintmax_t>(sqlite3_column_int64(pages.get(), 0));
    sqlite3_reset(pages.get());
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(_file, error);
    if (error) {
        Fail("open", {}, engine::Concat("cannot read its size: ", error.message()));
        return end(OpenResult::Failed);
    }
    return end(size == expected ? OpenResult::Open : OpenResult::NotASaveFile);
}

// Writes the layout into a new file in one transaction. If the layout is already there, it goes
// back to PrepareSchema for the usual checks.
SaveStore::OpenResult SaveStore::CreateSchema() {
    // Another process may be creating the same file: the write lock is taken first and the file looked at
    // again under it, so a layout that appeared meanwhile is found, not mistaken for a foreign database.
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(_db);
        if (IsNotASaveFile(code)) {
            return OpenResult::NotASaveFile;
        }
        Fail("create", {}, ErrorText(_db));
        return OpenResult::Failed;
    }
    // Passes its argument through, so that an early return can drop the write lock and give its
    // result in one expression.
    const auto rollback = [this](OpenResult result) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return result;
    };
    int version = 0;
    int tables = 0;
    {
        // sqlite_master has a row for each table, index, view and trigger, so a new file gives
        // version 0 and count 0.
        Statement query(_db,
                        "SELECT (SELECT user_version FROM pragma_user_version), count(*) FROM sqlite_master");
        const int code = query.ok() ? sqlite3_step(query.get()) : sqlite3_errcode(_db);
        if (code != SQLITE_ROW) {
            if (IsNotASaveFile(code)) {
                return rollback(OpenResult::NotASaveFile);
            }
            Fail("open", {}, ErrorText(_db));
            return rollback(OpenResult::Failed);
        }
        version = sqlite3_column_int(query.get(), 0);
        tables = sqlite3_column_int(query.get(), 1);
    }
    if (version == SCHEMA_VERSION) {
        // Nothing was written, so this just releases the lock. It has to come before
        // PrepareSchema, because SQLite refuses to change the synchronous setting inside a
        // transaction.
        sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
        return PrepareSchema();
    }
    // A database with version 0 and three tables, for example, belongs to someone else: the
    // version alone would make it look new.
    if (version != 0 || tables != 0 || !HasDatabaseHeader()) {
        // Another program's database, or bytes SQLite would take for an empty one: not ours to change.
        return rollback(OpenResult::NotASaveFile);
    }
    static_assert(SCHEMA_VERSION == 1, "the layout created here is version 1");
    // The version number is part of the transaction begun above, so a crash leaves either the full
    // layout or none. If a statement fails, sqlite3_exec stops before COMMIT and the rollback
    // undoes the rest.
    const char* create = "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                         " value NOT NULL);"
                         "PRAGMA user_version = 1;"
                         "COMMIT;";
    if (sqlite3_exec(_db, create, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail("create", {}, ErrorText(_db));
        return rollback(OpenResult::Failed);
    }
    return OpenResult::Open;
}

bool SaveStore::HasDatabaseHeader() const {
    // An empty file is a new database. Anything else must start with SQLite's header and hold at least one
    // page of the smallest size; SQLite itself reads a shorter file as an empty database.
    constexpr std::string_view MAGIC{"SQLite format 3\0", 16};
    constexpr std::uintmax_t SMALLEST_PAGE = 512;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(_file, error);
    if (error || size == 0) {
        // An empty file passes; one whose size cannot be read does not.
        return !error;
    }
    if (size < SMALLEST_PAGE) {
        return false;
    }
    std::ifstream in(_file, std::ios::binary);
    std::string header(MAGIC.size(), '\0');
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    return in.good() && header == MAGIC;
}

// Runs with the connection closed, as OpenConnection closes it on every result but Open, so no
// open handle follows the file to its new name.
bool SaveStore::SetAside() {
    std::error_code error;
    for (int attempt = 0; attempt < MAX_ASIDE_NAMES; ++attempt) {
        const std::string suffix = attempt == 0 ? ".broken" : engine::Concat(".broken", attempt);
        const std::filesystem::path aside = WithSuffix(_file, suffix);
        // A name that cannot be checked counts as taken, so an existing file is not knowingly
        // replaced.
        if (std::filesystem::exists(aside, error) || error) {
            continue;
        }
        std::filesystem::rename(_file, aside, error);
        if (error) {
            Fail("open", {},
                 engine::Concat("it is not a save file and could not be moved aside: ", error.message()));
            return false;
        }
        // A journal left beside the old file belongs to it; it must not be played into the new store.
        const std::filesystem::path journal = WithSuffix(_file, "-journal");
        if (std::filesystem::exists(journal, error)) {
            // SQLite looks for a journal under the database's name plus "-journal", so the pair
            // keeps matching, as in "x.broken" and "x.broken-journal".
            std::filesystem::rename(journal, WithSuffix(aside, "-journal"), error);
        }
        // A warning, not an exception: nothing is lost and saving goes on in the new file.
        engine::Log::Warning(TAG, engine::Concat("save file ", _file.string(),
                                                 " could not be read; it was kept as ", aside.string(),
                                                 " and a new one started"));
        _setAside = aside;
        return true;
    }
    Fail("open", {}, "it is not a save file and no free name was left to keep it aside");
    return false;
}

// The result has three states: read false for a failure, already logged; read true without stored
// for a key that has no row; and both set for a row. Find turns these into its statuses.
SaveStore::ReadResult SaveStore::Read(std::string_view key) {
    ReadResult result;
    if (!EnsureOpen()) {
        return result;
    }
    Reused select(_db, _select, "SELECT type, value FROM entries WHERE key = ?1");
    if (!select.ok()) {
        Fail("load", key, ErrorText(_db));
        return result;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's key need not outlive the call.
    sqlite3_bind_text(select.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int code = sqlite3_step(select.get());
    if (code == SQLITE_DONE) {
        result.read = true;
        return result;
    }
    if (code != SQLITE_ROW) {
        Fail("load", key, ErrorText(_db));
        return result;
    }
    Stored stored;
    stored.type = sqlite3_column_int(select.get(), 0);
    // The storage class is asked for before the value, because the calls below may convert the
    // column and its type is undefined after that.
    stored.storageClass = sqlite3_column_type(select.get(), 1);
    stored.number = sqlite3_column_int64(select.get(), 1);
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select.get(), 1));
    // The pointer is valid only until the statement is reset, so the bytes are copied here. A blob
    // of length zero comes back as null, which becomes an empty string.
    stored.bytes.assign(bytes != nullptr ? bytes : "",
                        static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 1)));
    result.read = true;
    result.stored = std::move(stored);
    return result;
}

// Stores one row, replacing the one that has the same key along with its type, so a key may change
// type from one save to the next.
bool SaveStore::Write(std::string_view key, const Stored& value) {
    if (!EnsureOpen()) {
        return false;
    }
    Reused upsert(_db, _upsert, "INSERT OR REPLACE INTO entries (key, type, value) VALUES (?1, ?2, ?3)");
    if (!upsert.ok()) {
        Fail("save", key, ErrorText(_db));
        return false;
    }
    sqlite3_bind_text(upsert.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert.get(), 2, value.type);
    switch (value.type) {
    case TEXT:
        // An empty std::string still has a non-null data pointer, so an empty text or list is
        // stored with length zero and not as NULL, which the column refuses.
        sqlite3_bind_text(upsert.get(), 3, value.bytes.data(), static_cast<int>(value.bytes.size()),
                          SQLITE_TRANSIENT);
        break;
    case INT_LIST:
    case BOOL_LIST:
        sqlite3_bind_blob(upsert.get(), 3, value.bytes.data(), static_cast<int>(value.bytes.size()),
                          SQLITE_TRANSIENT);
        break;
    // The int, bool and date-time codes all travel in `number`.
    default:
        sqlite3_bind_int64(upsert.get(), 3, value.number);
        break;
    }
    // Outside an explicit transaction the statement commits by itself; with synchronous=FULL the commit
    // has reached the disk when step returns.
    if (sqlite3_step(upsert.get()) != SQLITE_DONE) {
        Fail("save", key, ErrorText(_db));
        return false;
    }
    return true;
}

// Checks a row from the outside in before using it: presence, NULL, the type code, SQLite's
// storage class, then the range or length of the value. A row that fails gives Invalid with a
// problem text and is not logged here.
template <SaveValue T>
LoadResult<T> SaveStore::Find(std::string_view key) {
    using Status = typename LoadResult<T>::Status;
    LoadResult<T> result;
    const ReadResult read = Read(key);
    if (!read.stored) {
        result.status = read.read ? Status::Absent : Status::Failed;
        return result;
    }
    const Stored* stored = &*read.stored;
    const auto invalid = [&result](std::string problem) {
        result.status = Status::Invalid;
        result.problem = std::move(problem);
        return result;
    };
    if (stored->storageClass == SQLITE_NULL) {
        return invalid("it is NULL");
    }
    // Types are not converted: asking for a bool under a key saved as an int gives "it holds type
    // 1, not 2".
    if (stored->type != TypeCodeOf<T>()) {
        return invalid(engine::Concat("it holds type ", stored->type, ", not ", TypeCodeOf<T>()));
    }
    // The `value` column has no declared type, so SQLite keeps whatever class it was given and the
    // type code alone does not prove how the value is stored.
    constexpr int expectedClass = TypeCodeOf<T>() == TEXT ? SQLITE_TEXT
                                  : (TypeCodeOf<T>() == INT_LIST || TypeCodeOf<T>() == BOOL_LIST)
                                      ? SQLITE_BLOB
                                      : SQLITE_INTEGER;
    if (stored->storageClass != expectedClass) {
        return invalid(
            engine::Concat("its value has SQLite type ", stored->storageClass, ", not ", expectedClass));
    }
    // Set ahead of the value checks; a later call of `invalid` overwrites it.
    result.status = Status::Found;
    if constexpr (std::same_as<T, int>) {
        // SQLite integers have 64 bits. A stored 3000000000 exceeds 2147483647 and is reported
        // instead of wrapping to a negative number.
        if (stored->number < std::numeric_limits<int>::min() ||
            stored->number > std::numeric_limits<int>::max()) {
            return invalid("the number does not fit an int");
        }
        result.value = static_cast<int>(stored->number);
    } else if constexpr (std::same_as<T, bool>) {
        if (stored->number != 0 && stored->number != 1) {
            return invalid("a bool is neither 0 nor 1");
        }
        result.value = stored->number != 0;
    } else if constexpr (std::same_as<T, std::string>) {
        result.value = stored->bytes;
    } else if constexpr (std::same_as<T, SavedDateTime>) {
        result.value = SavedDateTime{stored->number};
    } else if constexpr (std::same_as<T, std::vector<int>>) {
        // 8 bytes make two elements; 10 leave a remainder of 2 and are refused. No bytes make an
        // empty list, which is valid.
        if (stored->bytes.size() % 4 != 0) {
            return invalid("the list of int is cut short");
        }
        result.value.resize(stored->bytes.size() / 4);
        for (std::size_t i = 0; i < result.value.size(); ++i) {
            std::uint32_t bits = 0;
            for (std::size_t b = 0; b < 4; ++b) {
                // Lowest byte first: 2C 01 00 00 gives 44 + 1 * 256 = 300. The step through
                // unsigned char matters where char is signed, as a byte of FF would otherwise
                // spread ones over the higher bytes.
                bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(stored->bytes[i * 4 + b]))
                        << (8 * b);
            }
            // The conversion wraps modulo 2^32, which restores negative numbers: FE FF FF FF
            // becomes -2.
            result.value[i] = static_cast<int>(bits);
        }
    } else {
        result.value.resize(stored->bytes.size());
        for (std::size_t i = 0; i < result.value.size(); ++i) {
            const char element = stored->bytes[i];
            if (element != 0 && element != 1) {
                return invalid("a flag of the list of bool is neither 0 nor 1");
            }
            result.value[i] = element != 0;
        }
    }
    return result;
}

// Folds absent, failed and invalid into nullopt; callers that must tell them apart use Find. Only
// the invalid case is logged here, since Read has logged a failure and an absent key is normal.
template <SaveValue T>
std::optional<T> SaveStore::Load(std::string_view key) {
    LoadResult<T> result = Find<T>(key);
    if (result.status == LoadResult<T>::Status::Invalid) {
        engine::Log::Error(
            TAG, engine::Concat("\"", key, "\" in save file ", _file.string(), ": ", result.problem));
    }
    if (result.status != LoadResult<T>::Status::Found) {
        return std::nullopt;
    }
    return std::move(result.value);
}

// Converts the value to Stored in the form Find expects, so the two must change together. True
// means that the row was committed.
template <SaveValue T>
bool SaveStore::Save(std::string_view key, const T& value) {
    Stored stored;
    stored.type = TypeCodeOf<T>();
    if constexpr (std::same_as<T, int> || std::same_as<T, bool>) {
        stored.number = value;
    } else if constexpr (std::same_as<T, std::string>) {
        stored.bytes = value;
    } else if constexpr (std::same_as<T, SavedDateTime>) {
        stored.number = value.binary;
    } else if constexpr (std::same_as<T, std::vector<int>>) {
        stored.bytes.reserve(value.size() * 4);
        for (const int element : value) {
            // Shifting the unsigned form makes the bytes the same on every machine: 300 is written
            // as 2C 01 00 00 and -2 as FE FF FF FF.
            const auto bits = static_cast<std::uint32_t>(element);
            for (std::size_t b = 0; b < 4; ++b) {
                stored.bytes.push_back(static_cast<char>((bits >> (8 * b)) & 0xFF));
            }
        }
    } else {
        stored.bytes.reserve(value.size());
        for (const bool element : value) {
            // One byte per flag, since vector<bool> packs its elements and has no plain array to
            // copy.
            stored.bytes.push_back(element ? '\1' : '\0');
        }
    }
    return Write(key, stored);
}

// True also for a row whose value Find would call invalid. False covers a failed read too, so it
// does not prove that the key is absent.
bool SaveStore::KeyExists(std::string_view key) {
    return Read(key).stored.has_value();
}

// Does early what the first read or write would do anyway, including setting a foreign file aside;
// it returns at once when the store is open.
bool SaveStore::Open() {
    return EnsureOpen();
}

// Closes the connection before removing its files. The store stays usable: the next read or write
// creates a new, empty file.
bool SaveStore::DeleteFile() {
    Close();
    if (_file.empty()) {
        Fail("delete", {}, "no data folder was given");
        return false;
    }
    bool removedAll = true;
    for (const std::string_view suffix : {"", "-journal", "-wal", "-shm"}) {
        std::error_code error;
        const std::filesystem::path path = WithSuffix(_file, suffix);
        // A file that does not exist is not an error for remove. After a failure the loop goes on,
        // so the other files are still removed.
        std::filesystem::remove(path, error);
        if (error) {
            Fail("delete", {}, engine::Concat(path.string(), ": ", error.message()));
            removedAll = false;
        }
    }
    return removedAll;
}

// The template bodies are in this source file, so other sources can link only to the types listed
// here. A new value type needs a line for each of Find, Load and Save.
template LoadResult<int> SaveStore::Find<int>(std::string_view);
template LoadResult<bool> SaveStore::Find<bool>(std::string_view);
template LoadResult<std::string> SaveStore::Find<std::string>(std::string_view);
template LoadResult<SavedDateTime> SaveStore::Find<SavedDateTime>(std::string_view);
template LoadResult<std::vector<int>> SaveStore::Find<std::vector<int>>(std::string_view);
template LoadResult<std::vector<bool>> SaveStore::Find<std::vector<bool>>(std::string_view);
template std::optional<int> SaveStore::Load<int>(std::string_view);
template std::optional<bool> SaveStore::Load<bool>(std::string_view);
template std::optional<std::string> SaveStore::Load<std::string>(std::string_view);
template std::optional<SavedDateTime> SaveStore::Load<SavedDateTime>(std::string_view);
template std::optional<std::vector<int>> SaveStore::Load<std::vector<int>>(std::string_view);
template std::optional<std::vector<bool>> SaveStore::Load<std::vector<bool>>(std::string_view);
template bool SaveStore::Save<int>(std::string_view, const int&);
template bool SaveStore::Save<bool>(std::string_view, const bool&);
template bool SaveStore::Save<std::string>(std::string_view, const std::string&);
template bool SaveStore::Save<SavedDateTime>(std::string_view, const SavedDateTime&);
template bool SaveStore::Save<std::vector<int>>(std::string_view, const std::vector<int>&);
template bool SaveStore::Save<std::vector<bool>>(std::string_view, const std::vector<bool>&);

} // namespace platform
