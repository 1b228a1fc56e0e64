#include "backoffice/storage/SqliteLogWrites.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

class Database {
  public:
    Database(const std::string& path, const char* vfs) {
        EXPECT_EQ(
            sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs),
            SQLITE_OK);
        if (vfs != nullptr) dropRolledBackLogWrites(db_);
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(const std::string& sql) {
        char* message = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << (message != nullptr ? message : "") << " in " << sql;
    }
    std::string text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
        std::string value;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        return value;
    }

  private:
    sqlite3* db_ = nullptr;
};

// What the rows add up to, read the same way on any copy of the database.
constexpr const char* kSummary =
    "SELECT COUNT(*) || '/' || TOTAL(length(body)) || '/' || group_concat(head) FROM "
    "(SELECT n, body, hex(substr(body, 1, 6)) AS head FROM rows ORDER BY n)";

struct Case {
    const char* name;
    const char* synchronous;
};

class SqliteLogWritesTest : public ::testing::TestWithParam<Case> {};

// After every commit, whether synced or not, a connection of the platform's own sees it, and a
// copy of the file and its log as a crash would leave them (the log's index gone, so SQLite
// rebuilds it from the frames and their checksums) holds exactly what was committed: transactions
// of a few pages and of megabytes, pages written again after SQLite spilled them to the log
// mid-transaction, and rows deleted.
TEST_P(SqliteLogWritesTest, EveryCommitIsInTheFilesWhenItReturns) {
    dd::test::TempFolder folder;
    const std::string path = folder.file("log.db");
    Database writer(path, sqliteLogWritesVfs());
    writer.exec("PRAGMA journal_mode=WAL");
    writer.exec(std::string("PRAGMA synchronous=") + GetParam().synchronous);
    // Small, so that large transactions spill pages to the log before their commit.
    writer.exec("PRAGMA cache_size=20");
    writer.exec("PRAGMA wal_autocheckpoint=0");
    writer.exec("CREATE TABLE rows (n INTEGER PRIMARY KEY, body BLOB NOT NULL)");
    Database reader(path, nullptr);
    // A source of `count` numbered rows.
    const auto numbered = [](int count) {
        return "WITH RECURSIVE numbers(value) AS (SELECT 1 UNION ALL SELECT value + 1 FROM "
               "numbers WHERE value < " +
               std::to_string(count) + ") ";
    };
    const std::string changes[] = {
        "INSERT INTO rows (body) VALUES (randomblob(3000))",
        numbered(600) +
            "INSERT INTO rows (body) SELECT randomblob(2000 + value % 3000) FROM numbers",
        "UPDATE rows SET body = randomblob(3500) WHERE n % 3 = 0; "
        "UPDATE rows SET body = randomblob(10) || body WHERE n % 3 = 0",
        numbered(40) + "INSERT INTO rows (body) SELECT randomblob(100) FROM numbers",
        "DELETE FROM rows WHERE n % 5 = 1",
        numbered(300) + "INSERT INTO rows (body) SELECT randomblob(4000) FROM numbers",
    };
    for (int round = 0; round < 2; ++round) {
        for (const std::string& change : changes) {
            writer.exec("BEGIN IMMEDIATE; " + change + "; COMMIT");
            const std::string committed = writer.text(kSummary);
            EXPECT_EQ(reader.text(kSummary), committed) << change;
            const std::string copy = folder.file("copy-" + std::to_string(round) + ".db");
            std::filesystem::copy_file(path, copy,
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::copy_file(path + "-wal", copy + "-wal",
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::remove(copy + "-shm");
            Database recovered(copy, nullptr);
            EXPECT_EQ(recovered.text("PRAGMA integrity_check"), "ok") << change;
            EXPECT_EQ(recovered.text(kSummary), committed) << change;
        }
    }
}

// A transaction that spilled pages to the log and was then rolled back leaves nothing behind:
// another connection's commits land where its frames would have gone, and whatever the first
// connection does next (read, write, close) must not put its abandoned frames over them.
TEST(SqliteLogWritesRollbackTest, AFrameOfARolledBackTransactionNeverReachesTheFile) {
    dd::test::TempFolder folder;
    const std::string path = folder.file("rollback.db");
    Database abandoning(path, sqliteLogWritesVfs());
    abandoning.exec("PRAGMA journal_mode=WAL");
    abandoning.exec("PRAGMA cache_size=20");
    abandoning.exec("PRAGMA wal_autocheckpoint=0");
    abandoning.exec("CREATE TABLE rows (n INTEGER PRIMARY KEY, body BLOB NOT NULL)");
    const std::string many =
        "WITH RECURSIVE numbers(value) AS (SELECT 1 UNION ALL SELECT value + 1 FROM numbers "
        "WHERE value < 200) INSERT INTO rows (body) SELECT randomblob(3000) FROM numbers";
    abandoning.exec("BEGIN IMMEDIATE; " + many + "; ROLLBACK");
    std::string committed;
    {
        Database other(path, sqliteLogWritesVfs());
        other.exec("PRAGMA wal_autocheckpoint=0");
        other.exec("BEGIN IMMEDIATE; " + many + "; COMMIT");
        committed = other.text(kSummary);
    }
    EXPECT_EQ(abandoning.text(kSummary), committed);
    abandoning.exec("BEGIN IMMEDIATE; INSERT INTO rows (body) VALUES (x'00'); ROLLBACK");
    Database fresh(path, nullptr);
    EXPECT_EQ(fresh.text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(fresh.text(kSummary), committed);
}

INSTANTIATE_TEST_SUITE_P(Synchronous, SqliteLogWritesTest,
                         ::testing::Values(Case{"Full", "FULL"}, Case{"Normal", "NORMAL"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dd::backoffice
