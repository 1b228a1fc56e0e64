/*
 * Chooses the database once, in the constructor, and reduces the choice to one connection string
 * that opening, probing and migrating share. A non-empty schema name marks the PostgreSQL case,
 * which the destructor and the migration branch on.
 */
#include "TestDatabase.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "SqlProbe.h"
#include "backoffice/storage/OpenStorage.h"
#include "backoffice/storage/PgConnection.h"
#include "backoffice/storage/PgSchema.h"
#include "backoffice/storage/SqliteConnection.h"
#include "backoffice/storage/SqliteSchema.h"

namespace dd::backoffice::test {

TestDatabase::TestDatabase(const dd::test::TempFolder& dir) {
    const char* server = std::getenv("DRAWDESK_TEST_PG");
    // A variable that is set but empty counts as unset and selects SQLite.
    if (server == nullptr || *server == '\0') {
        db_ = dir.file("bo.db");
        return;
    }
    // The process id keeps parallel test processes apart and the counter keeps instances within
    // one process apart: the third in process 4242 gets t4242_2.
    static std::atomic<int> counter{0};
    server_ = server;
    schema_ = "t" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    PgConnection connection(server_);
    // Process ids are reused, so a run that died before its destructor may have left a schema of
    // this name.
    connection.exec(("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE").c_str());
    connection.exec(("CREATE SCHEMA " + schema_).c_str());
    // The encoded %3D is an equals sign, so connections opened from this string start with
    // search_path set to the new schema, and unqualified table names resolve there.
    db_ = server_ + (server_.find('?') == std::string::npos ? "?" : "&") +
          "options=-csearch_path%3D" + schema_;
}

// Storages opened on this database should be closed by now: a transaction still open on its tables
// would block the drop.
TestDatabase::~TestDatabase() {
    if (!postgres()) return;
    PgConnection connection(server_);
    connection.exec(("DROP SCHEMA " + schema_ + " CASCADE").c_str());
}

std::unique_ptr<Storage> TestDatabase::open(const Clock& clock,
                                            const SchemaNotices& notices) const {
    return openStorage(db_, clock, OpenMode::CreateIfMissing, notices);
}

std::int64_t TestDatabase::number(const std::string& sql) const {
    return sqlNumber(db_, sql);
}

bool TestDatabase::execute(const std::string& sql) const {
    return sqlExecute(db_, sql);
}

void TestDatabase::migrateThrough(std::int64_t version) const {
    if (postgres()) {
        PgConnection connection(db_);
        pgSchema().through(version).migrate(connection);
    } else {
        SqliteConnection connection(db_, SqliteConnection::Mode::CreateIfMissing);
        sqliteSchema().through(version).migrate(connection);
    }
}

// On a conflict nothing is inserted and RETURNING yields no row, so the result is "1" just when
// this call added the number.
bool TestDatabase::recordTicketNumber(const std::string& game, const std::string& retailer,
                                      const std::string& number) const {
    return sqlRun(db_, "INSERT INTO ticket_numbers (number, game, retailer, issued) VALUES ('" +
                           number + "', '" + game + "', '" + retailer +
                           "', 0) ON CONFLICT (number) DO NOTHING RETURNING 1") == "1";
}

}  // namespace dd::backoffice::test
