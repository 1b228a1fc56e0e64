/*
 * Moves a database from the schema version it records to the last of an ordered list of SQL steps.
 * migrate reads the version, runs the steps still due and replaces the recorded version, within
 * one transaction, so the tables and the number change together. The version is simply how many
 * steps have been applied.
 */
#include "backoffice/storage/SqlSchema.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "backoffice/storage/SqlTransaction.h"
#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

void ensureVersionTable(SqlConnection& connection) {
    connection.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
}

std::string secondsSince(std::chrono::steady_clock::time_point start) {
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", taken.count());
    return text;
}

}  // namespace

// The steps and the SQL texts are kept as views and pointers, not copied, so they must outlive
// this object and those made by through.
SqlSchema::SqlSchema(std::span<const char* const> steps, const char* versionTableExists,
                     bool storedSale, const char* jsonMembers)
    : steps_(steps),
      versionTableExists_(versionTableExists),
      storedSale_(storedSale),
      jsonMembers_(jsonMembers) {}

std::int64_t SqlSchema::latestVersion() const {
    return static_cast<std::int64_t>(steps_.size());
}

SqlSchema SqlSchema::through(std::int64_t version) const {
    // Out of range versions are clamped: with 5 steps, 9 gives all 5 and -1 gives none.
    const auto count =
        static_cast<std::size_t>(std::clamp<std::int64_t>(version, 0, latestVersion()));
    return SqlSchema(steps_.first(count), versionTableExists_, storedSale_, jsonMembers_);
}

std::int64_t SqlSchema::currentVersion(SqlConnection& connection) const {
    // Asked first because selecting from a missing table would be an error, not an empty result.
    if (!connection.prepare(versionTableExists_).step()) return 0;
    auto query = connection.prepare("SELECT MAX(version) FROM schema_version");
    // MAX over an empty table still returns one row, holding NULL, hence both tests.
    if (!query.step() || query.isNull(0)) return 0;
    return query.int64(0);
}

void SqlSchema::migrate(SqlConnection& connection, const SchemaNotices& notices) const {
    SqlTransaction transaction(connection);
    ensureVersionTable(connection);
    const std::int64_t current = currentVersion(connection);
    const std::int64_t latest = latestVersion();
    if (current > latest) {
        throw StorageError("database schema version " + std::to_string(current) +
                           " is newer than this program supports (" + std::to_string(latest) +
                           "); use a newer drawdesk-backoffice");
    }
    if (current == latest) return;
    // False for a new database (version 0) and for an empty notices function, which must not be
    // called.
    const bool upgrading = current > 0 && notices;
    const auto start = std::chrono::steady_clock::now();
    if (upgrading) {
        notices("upgrading the database from schema version " + std::to_string(current) + " to " +
                std::to_string(latest));
    }
    // Step N sits at index N-1: going from version 3 to 5 runs steps_[3], then steps_[4].
    for (std::int64_t version = current + 1; version <= latest; ++version) {
        try {
            connection.exec(steps_[static_cast<std::size_t>(version - 1)]);
        } catch (const StorageError& error) {
            throw StorageError("schema migration to version " + std::to_string(version) +
                               " failed: " + error.what());
        }
    }
    // Cleared before the insert, so the table holds a single row however many upgrades have run.
    connection.exec("DELETE FROM schema_version");
    auto record = connection.prepare("INSERT INTO schema_version (version) VALUES (?1)");
    record.bind(1, latest);
    record.run();
    transaction.commit();
    // Told after the commit, so success is not announced for an upgrade that failed to commit, and
    // the time includes the commit.
    if (upgrading) {
        notices("database upgraded to schema version " + std::to_string(latest) + " in " +
                secondsSince(start));
    }
}

}  // namespace dd::backoffice
