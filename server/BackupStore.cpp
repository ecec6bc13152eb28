/*
 * Picks the database by the form of the location: PostgreSQL for its two URL prefixes or "dbname="
 * anywhere in the text, SQLite for everything else.
 */
#include "BackupStore.h"

#include "PostgresStore.h"
#include "SqliteStore.h"

namespace backup {

bool BackupStore::IsPostgres(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://") ||
           location.find("dbname=") != std::string_view::npos;
}

std::unique_ptr<BackupStore> BackupStore::Open(const std::string& location, std::string& error) {
    if (IsPostgres(location)) {
        return PostgresStore::Open(location, error, {});
    }
    return SqliteStore::Open(location, error);
}

} // namespace backup
