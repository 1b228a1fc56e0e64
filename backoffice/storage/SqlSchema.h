#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "backoffice/storage/SqlConnection.h"

namespace dd::backoffice {

// Where a migration tells the operator what it is doing, a line at a time.
using SchemaNotices = std::function<void(std::string_view)>;

// Brings a database up to the newest schema this program knows, one ordered step at a time,
// all in one transaction, and refuses a database that a newer program has already moved on.
// Step N brings the schema from version N-1 to N; each database has its own steps. Reading and
// writing the tables is the storage's job.
class SqlSchema {
  public:
    // `versionTableExists` returns a row when the version table exists. `storedSale`: the
    // steps create sell_ticket, the sale judged and written by one statement (see PgSchema).
    // `jsonMembers`: the database's table of the members (key, value) of the JSON object ?1.
    SqlSchema(std::span<const char* const> steps, const char* versionTableExists,
              bool storedSale = false, const char* jsonMembers = "json_each(?1)");

    bool storedSale() const { return storedSale_; }
    const char* jsonMembers() const { return jsonMembers_; }

    std::int64_t latestVersion() const;
    // The first `version` steps only: the schema as a build of that version left a database
    // (to make one that the later steps must carry on).
    SqlSchema through(std::int64_t version) const;
    // Version of an opened database (0 when it was never migrated).
    std::int64_t currentVersion(SqlConnection& connection) const;
    // Throws StorageError when the database is newer than latestVersion() or a step fails;
    // a failed step leaves the database as it was. Upgrading a database that holds a schema
    // already (a step may rebuild a large table) tells `notices` before and after, with the
    // time taken; creating the schema, or finding it up to date, tells nothing.
    void migrate(SqlConnection& connection, const SchemaNotices& notices = {}) const;

  private:
    std::span<const char* const> steps_;
    const char* versionTableExists_;
    bool storedSale_;
    const char* jsonMembers_;
};

}  // namespace dd::backoffice
