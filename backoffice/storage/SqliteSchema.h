#pragma once

#include <cstdint>

#include "backoffice/storage/SqliteConnection.h"

namespace dd::backoffice {

// Brings a database up to the newest schema this program knows, one ordered step at a time,
// all in one transaction, and refuses a database that a newer program has already moved on.
// Reading and writing the tables is the storage's job.
class SqliteSchema {
  public:
    static std::int64_t latestVersion();
    // Version of an opened database (0 when it was never migrated).
    static std::int64_t currentVersion(SqliteConnection& connection);
    // Throws StorageError when the database is newer than latestVersion() or a step fails;
    // a failed step leaves the database as it was.
    static void migrate(SqliteConnection& connection);
};

}  // namespace dd::backoffice
