/*
 * Runs SqliteStorage and its connection against real files in a temporary folder. The fixture
 * opens a storage on one path, and reopen() closes it and opens the same file again, so a test can
 * alter the file in between through RawDatabase, a plain SQLite connection. One group of tests
 * watches the size of the main file to see when the write-ahead log is copied into it. The other
 * checks what opening does with an empty, older, newer, missing or foreign file.
 */
#include "backoffice/storage/SqliteStorage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "ManualClock.h"
#include "backoffice/storage/SqliteSchema.h"
#include "backoffice/storage/StorageError.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

using dd::test::TempFolder;
using test::ManualClock;
using Move = Storage::MoveOutcome;
using Add = Storage::AddOutcome;

// Reads the file behind the storage's back, as an operator's sqlite3 shell would.
class RawDatabase {
  public:
    // Used as a temporary, the object closes its connection at the end of the statement, before a
    // storage opens the file again.
    explicit RawDatabase(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~RawDatabase() { sqlite3_close(db_); }

    // Runs the SQL; returns the first column of the first row, or the error text.
    std::string query(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        // SQLite compiles only the first statement of the text, so callers must pass one statement
        // at a time.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            return std::string("error: ") + sqlite3_errmsg(db_);
        }
        std::string result;
        // One step is enough to carry out a statement that returns no rows. The result then stays
        // empty, which callers read as success.
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            // The text belongs to the statement and is gone after finalize, so it is copied first.
            // A NULL becomes the word NULL, to tell it from having no row.
            result = text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
        } else if (rc != SQLITE_DONE) {
            result = std::string("error: ") + sqlite3_errmsg(db_);
        }
        sqlite3_finalize(statement);
        return result;
    }

  private:
    sqlite3* db_ = nullptr;
};

class SqliteStorageTest : public ::testing::Test {
  protected:
    void SetUp() override { reopen(); }

    void reopen() {
        // The old storage is destroyed first, so that the file is closed before it is opened again
        // and two storages never hold it at once.
        storage.reset();
        storage = std::make_unique<SqliteStorage>(path, clock);
    }

    // The agent is added on the first call only, so a test can add several retailers.
    void addRetailer(const std::string& id, std::int64_t balance) {
        if (!storage->agentExists("A1")) storage->addAgent("A1");
        ASSERT_EQ(storage->addRetailer({id, "A1", "hash-of-" + id, balance}), Add::Added);
    }

    // The path comes from the folder, and the storage uses the path and clock, so this order is
    // needed. The storage is destroyed first, while its folder still exists.
    dd::test::TempFolder dir;
    std::string path = dir.file("backoffice.db");
    ManualClock clock;
    std::unique_ptr<SqliteStorage> storage;
};

// The storage's commits leave the log to grow; its checkpointer copies it back into the file
// while the storage stays open (the file grows, its log is consumed).
TEST_F(SqliteStorageTest, TheLogIsCopiedIntoTheFileWhileTheStorageIsOpen) {
    // Measures the main file alone. In WAL mode commits go to a separate log file, so growth here
    // means that the log has been copied.
    const auto fileSize = [&] { return std::filesystem::file_size(path); };
    const auto before = fileSize();
    addRetailer("1001", 1'000'000);
    for (int i = 0; i < 300; ++i) storage->debit("1001", 1, "stake ticket " + std::to_string(i));
    // The copying happens in the background at a time the test does not control, so it polls with
    // a limit. It needs the real steady clock, since the manual one does not advance by itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fileSize() <= before && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GT(fileSize(), before);
}

// Behind a checkpointer, a commit that finds the log long copies it back into the file at the
// end of the commit, or, on a connection that holds that work (the batch writer, whose callers
// are answered first), only when finishCommits() is called.
TEST(SqliteConnectionTest, ACommitThatFindsTheLogLongCopiesItOnceItsWorkIsFinished) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "at the end of the commit");
        dd::test::TempFolder dir;
        const std::string path = dir.file("log.db");
        SqliteConnection connection(path, SqliteConnection::Mode::CreateIfMissing,
                                    SqliteConnection::Checkpoints::ByCheckpointer);
        // Set before anything is committed, so that no commit in this round does the copying
        // itself.
        if (held) connection.holdCommitWork();
        connection.exec("CREATE TABLE rows (body BLOB NOT NULL)");
        const auto fileSize = [&] { return std::filesystem::file_size(path); };
        // Taken after the table is created, so that only the large insert below counts as growth.
        const auto before = fileSize();
        connection.begin(SqlConnection::TransactionKind::Write);
        // A page a row, past the length from which a commit copies the log.
        const int rows = SqliteConnection::kCheckpointBehindCheckpointerFrom + 300;
        connection.exec(
            ("WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < " +
             std::to_string(rows) + ") INSERT INTO rows SELECT zeroblob(4000) FROM n")
                .c_str());
        connection.end(true);
        // Right after the commit the file has grown only if the work was not held. With it held,
        // the rows are committed but still only in the log.
        EXPECT_EQ(fileSize() > before, !held);
        connection.finishCommits();
        // Leaves 300 rows of slack and asks for 4000 bytes for each of the others. The wide type
        // keeps the product from being worked out in int.
        EXPECT_GT(fileSize(), before + std::uintmax_t{4000} * (rows - 300));
    }
}

TEST_F(SqliteStorageTest, EmptyFileIsMigratedToTheLatestSchemaInWalMode) {
    RawDatabase raw(path);
    // The version is compared with the schema's own latest one, so adding a migration step does
    // not break this test. The single row matters because the version is read and updated without
    // a filter.
    EXPECT_EQ(raw.query("SELECT version FROM schema_version"),
              std::to_string(sqliteSchema().latestVersion()));
    EXPECT_EQ(raw.query("SELECT COUNT(*) FROM schema_version"), "1");
    for (const char* table : {"agents", "retailers", "ledger", "sessions"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(
            raw.query(std::string("SELECT name FROM sqlite_master WHERE name='") + table + "'"),
            table);
    }
    // WAL mode is recorded in the file itself, so a separate connection sees it too.
    EXPECT_EQ(raw.query("PRAGMA journal_mode"), "wal");
}

TEST_F(SqliteStorageTest, OlderFileGetsStoredBalancesFromItsLedger) {
    // The ledger of 1001 comes to 250 - 40 = 210. The one of 1002 comes to 0, and it must still
    // get a balance row: without one, the query below would return an empty text instead of 0.
    addRetailer("1001", 250);
    addRetailer("1002", 0);
    ASSERT_EQ(storage->debit("1001", 40, "stake"), Move::Applied);
    const auto draw = storage->draws().openDraw("card16", 5000);
    storage.reset();
    {
        RawDatabase raw(path);
        // Written in the old layout, without a closing time. The migration has to fill it in from
        // the draw, which closes at 5000.
        const std::string insertTicket =
            "INSERT INTO tickets (number, game, draw, retailer, stake, bets, device, created) "
            "VALUES ('T1', 'card16', " +
            std::to_string(draw.id) + ", '1001', 5, '0:5,', 'dev', 0)";
        // The order matters. Indexes on the tickets go before the `closes` column, because SQLite
        // will not drop a column that an index uses. The ticket is inserted once that column is
        // gone, and its bet after it, since the bet refers to the ticket. The version is set back
        // last.
        for (const char* sql : {
                 // What the steps after version 3 made goes and what they dropped comes back:
                 // a version-3 file.
                 "DROP TABLE ticket_number_key",
                 "CREATE INDEX ledger_by_retailer ON ledger(retailer, amount)",
                 "DROP TABLE ledger_spans",
                 "DROP TABLE transfers",
                 "DROP TABLE commission_rates",
                 "DROP INDEX ledger_by_retailer_time",
                 "DROP TABLE live_sessions",
                 "DROP TABLE signin_failures",
                 "DROP TRIGGER ledger_moves_balance",
                 "DROP TRIGGER retailers_open_balance",
                 "DROP TABLE balances",
                 "DROP INDEX tickets_by_retailer_closes",
                 "CREATE INDEX tickets_by_retailer ON tickets(retailer, game)",
                 "DROP INDEX tickets_unpaid_wins",
                 "DROP INDEX IF EXISTS tickets_by_retailer_draw",
                 "ALTER TABLE tickets DROP COLUMN closes",
                 "CREATE TRIGGER ledger_no_overdraft BEFORE INSERT ON ledger WHEN (SELECT "
                 "COALESCE(SUM(amount), 0) FROM ledger WHERE retailer = NEW.retailer) + NEW.amount "
                 "< 0 BEGIN SELECT RAISE(ABORT, 'overdraft'); END",
                 "CREATE TABLE ticket_bets (ticket TEXT NOT NULL REFERENCES tickets(number), "
                 "cell INTEGER NOT NULL, amount INTEGER NOT NULL, PRIMARY KEY (ticket, cell))",
                 "INSERT INTO ticket_numbers VALUES ('T1', 'card16', '1001', 0)",
                 insertTicket.c_str(),
                 "INSERT INTO ticket_bets VALUES ('T1', 0, 5)",
                 "UPDATE schema_version SET version = 3",
             }) {
            // An empty result means the statement ran. Otherwise the error text shows up in the
            // failure, and the test stops before migrating a half-changed file.
            ASSERT_EQ(raw.query(sql), "") << sql;
        }
    }
    // Opening the file runs the migration. The raw connection above is already closed by the end
    // of its block.
    reopen();
    RawDatabase raw(path);
    EXPECT_EQ(raw.query("SELECT points FROM balances WHERE retailer = '1001'"), "210");
    EXPECT_EQ(raw.query("SELECT points FROM balances WHERE retailer = '1002'"), "0");
    EXPECT_EQ(raw.query("SELECT closes FROM tickets WHERE number = 'T1'"), "5000");
    EXPECT_EQ(storage->draws().retailerState("card16", "1001", draw.id).lastTicket, "T1");
    // One point over the migrated 210 is refused and exactly 210 is accepted, so the stored
    // balance is also what limits debits.
    EXPECT_EQ(storage->debit("1001", 211, "too much"), Move::InsufficientBalance);
    EXPECT_EQ(storage->debit("1001", 210, "all"), Move::Applied);
    EXPECT_EQ(storage->balance("1001"), 0);
}

TEST_F(SqliteStorageTest, NewerSchemaIsRefusedAndLeftAlone) {
    storage.reset();
    // One above the latest version is the smallest that must be refused, whatever the latest one
    // is.
    const std::string newer = std::to_string(sqliteSchema().latestVersion() + 1);
    RawDatabase(path).query("UPDATE schema_version SET version = " + newer);
    // The exception is caught by hand so that its message can be checked. One of another type
    // would escape and fail the test.
    try {
        SqliteStorage reopened(path, clock);
        FAIL() << "a newer schema was opened";
    } catch (const StorageError& error) {
        EXPECT_NE(std::string(error.what()).find("newer"), std::string::npos) << error.what();
    }
    // The refusal must come before any change to the file, so the newer version number is still
    // there.
    EXPECT_EQ(RawDatabase(path).query("SELECT version FROM schema_version"), newer);
}

TEST_F(SqliteStorageTest, MustExistModeNeitherCreatesNorAcceptsAMissingFile) {
    const std::string missing = dir.file("missing.db");
    EXPECT_THROW(SqliteStorage(missing, clock, SqliteConnection::Mode::MustExist), StorageError);
    // SQLite can create a file merely by opening it, so the error alone would not show that
    // nothing was left behind.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(SqliteStorageTest, NotADatabaseGivesAClearError) {
    // The stream is a temporary, so the text is flushed and the file closed before the storage
    // opens it.
    const std::string junk = dir.file("junk.db");
    { std::ofstream(junk) << "this is not a database, just some text long enough"; }
    try {
        // SQLite does not read a file when opening it, so the error appears only once the
        // constructor first uses the database. Its message must name the file.
        SqliteStorage opened(junk, clock);
        FAIL() << "a text file was opened as a database";
    } catch (const StorageError& error) {
        EXPECT_NE(std::string(error.what()).find("junk.db"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace dd::backoffice
