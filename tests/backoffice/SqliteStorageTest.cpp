#include "backoffice/storage/SqliteStorage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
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
    explicit RawDatabase(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~RawDatabase() { sqlite3_close(db_); }

    // Runs the SQL; returns the first column of the first row, or the error text.
    std::string query(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            return std::string("error: ") + sqlite3_errmsg(db_);
        }
        std::string result;
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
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
        storage.reset();
        storage = std::make_unique<SqliteStorage>(path, clock);
    }

    void addRetailer(const std::string& id, std::int64_t balance) {
        if (!storage->agentExists("A1")) storage->addAgent("A1");
        ASSERT_EQ(storage->addRetailer({id, "A1", "hash-of-" + id, balance}), Add::Added);
    }

    dd::test::TempFolder dir;
    std::string path = dir.file("backoffice.db");
    ManualClock clock;
    std::unique_ptr<SqliteStorage> storage;
};

TEST_F(SqliteStorageTest, EmptyFileIsMigratedToTheLatestSchemaInWalMode) {
    RawDatabase raw(path);
    EXPECT_EQ(raw.query("SELECT version FROM schema_version"),
              std::to_string(SqliteSchema::latestVersion()));
    EXPECT_EQ(raw.query("SELECT COUNT(*) FROM schema_version"), "1");
    for (const char* table : {"agents", "retailers", "ledger", "sessions"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(
            raw.query(std::string("SELECT name FROM sqlite_master WHERE name='") + table + "'"),
            table);
    }
    EXPECT_EQ(raw.query("PRAGMA journal_mode"), "wal");
}

TEST_F(SqliteStorageTest, ReopeningKeepsRecordsAndSchemaVersion) {
    addRetailer("1001", 250);
    storage->recordSignIn({"1001", "127.0.0.1", "dev", "2048", clock.now()});
    reopen();
    reopen();
    const auto retailer = storage->findRetailer("1001");
    ASSERT_TRUE(retailer);
    EXPECT_EQ(retailer->agent, "A1");
    EXPECT_EQ(retailer->passwordHash, "hash-of-1001");
    EXPECT_TRUE(retailer->active);
    EXPECT_EQ(storage->balance("1001"), 250);
    EXPECT_TRUE(storage->lastSignIn("1001", "127.0.0.1"));
    EXPECT_EQ(RawDatabase(path).query("SELECT COUNT(*) FROM schema_version"), "1");
}

// A file from before balances were stored: its balances come from the ledger, its tickets get
// their draws' closing times, and the ledger still refuses an overdraft afterwards.
TEST_F(SqliteStorageTest, OlderFileGetsStoredBalancesFromItsLedger) {
    addRetailer("1001", 250);
    addRetailer("1002", 0);
    ASSERT_EQ(storage->debit("1001", 40, "stake"), Move::Applied);
    const auto draw = storage->draws().openDraw("card16", 5000);
    storage.reset();
    {
        RawDatabase raw(path);
        const std::string insertTicket =
            "INSERT INTO tickets (number, game, draw, retailer, stake, bets, device, created) "
            "VALUES ('T1', 'card16', " +
            std::to_string(draw.id) + ", '1001', 5, '0:5,', 'dev', 0)";
        for (const char* sql : {
                 "DROP TRIGGER ledger_moves_balance",
                 "DROP TRIGGER retailers_open_balance",
                 "DROP TABLE balances",
                 "DROP INDEX tickets_live_by_closes",
                 "DROP INDEX tickets_by_retailer_draw",
                 "ALTER TABLE tickets DROP COLUMN closes",
                 "CREATE TRIGGER ledger_no_overdraft BEFORE INSERT ON ledger WHEN (SELECT "
                 "COALESCE(SUM(amount), 0) FROM ledger WHERE retailer = NEW.retailer) + NEW.amount "
                 "< 0 BEGIN SELECT RAISE(ABORT, 'overdraft'); END",
                 "INSERT INTO ticket_numbers VALUES ('T1', 'card16', '1001', 0)",
                 insertTicket.c_str(),
                 "UPDATE schema_version SET version = 3",
             }) {
            ASSERT_EQ(raw.query(sql), "") << sql;
        }
    }
    reopen();
    RawDatabase raw(path);
    EXPECT_EQ(raw.query("SELECT points FROM balances WHERE retailer = '1001'"), "210");
    EXPECT_EQ(raw.query("SELECT points FROM balances WHERE retailer = '1002'"), "0");
    EXPECT_EQ(raw.query("SELECT closes FROM tickets WHERE number = 'T1'"), "5000");
    EXPECT_EQ(storage->debit("1001", 211, "too much"), Move::InsufficientBalance);
    EXPECT_EQ(storage->debit("1001", 210, "all"), Move::Applied);
    EXPECT_EQ(storage->balance("1001"), 0);
}

TEST_F(SqliteStorageTest, NewerSchemaIsRefusedAndLeftAlone) {
    storage.reset();
    const std::string newer = std::to_string(SqliteSchema::latestVersion() + 1);
    RawDatabase(path).query("UPDATE schema_version SET version = " + newer);
    try {
        SqliteStorage reopened(path, clock);
        FAIL() << "a newer schema was opened";
    } catch (const StorageError& error) {
        EXPECT_NE(std::string(error.what()).find("newer"), std::string::npos) << error.what();
    }
    EXPECT_EQ(RawDatabase(path).query("SELECT version FROM schema_version"), newer);
}

TEST_F(SqliteStorageTest, MustExistModeNeitherCreatesNorAcceptsAMissingFile) {
    const std::string missing = dir.file("missing.db");
    EXPECT_THROW(SqliteStorage(missing, clock, SqliteConnection::Mode::MustExist), StorageError);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(SqliteStorageTest, NotADatabaseGivesAClearError) {
    const std::string junk = dir.file("junk.db");
    { std::ofstream(junk) << "this is not a database, just some text long enough"; }
    try {
        SqliteStorage opened(junk, clock);
        FAIL() << "a text file was opened as a database";
    } catch (const StorageError& error) {
        EXPECT_NE(std::string(error.what()).find("junk.db"), std::string::npos) << error.what();
    }
}

TEST_F(SqliteStorageTest, RetailersNeedAKnownAgentAndAFreshId) {
    EXPECT_EQ(storage->addRetailer({"1001", "nobody", "h", 0}), Add::UnknownAgent);
    EXPECT_EQ(storage->addAgent("A1"), Add::Added);
    EXPECT_EQ(storage->addAgent("A1"), Add::AlreadyExists);
    EXPECT_EQ(storage->addRetailer({"1001", "A1", "h", -1}), Add::InvalidAmount);
    EXPECT_EQ(storage->addRetailer({"1001", "A1", "h", 0}), Add::Added);
    EXPECT_EQ(storage->addRetailer({"1001", "A1", "h2", 5}), Add::AlreadyExists);
    EXPECT_EQ(storage->retailerCount(), 1);
    EXPECT_EQ(storage->balance("1001"), 0);
    EXPECT_EQ(RawDatabase(path).query("SELECT COUNT(*) FROM ledger"), "0");
}

TEST_F(SqliteStorageTest, IdsAreComparedExactlySpacesAndCaseIncluded) {
    addRetailer("1001", 10);
    addRetailer(" 1001", 20);
    addRetailer("ab", 30);
    EXPECT_EQ(storage->balance("1001"), 10);
    EXPECT_EQ(storage->balance(" 1001"), 20);
    EXPECT_FALSE(storage->balance("1001 "));
    EXPECT_FALSE(storage->findRetailer("AB"));
}

TEST_F(SqliteStorageTest, BalanceIsTheLedgerSumAndNeverGoesBelowZero) {
    struct Step {
        const char* what;
        std::int64_t points;  // > 0 credit, < 0 debit
        Move outcome;
        std::int64_t balanceAfter;
    };
    const Step steps[] = {
        {"credit", 100, Move::Applied, 1100},
        {"debit within", -1100, Move::Applied, 0},
        {"debit at zero", -1, Move::InsufficientBalance, 0},
        {"credit again", 40, Move::Applied, 40},
        {"overdraft", -41, Move::InsufficientBalance, 40},
        {"exact debit", -40, Move::Applied, 0},
        {"zero credit", 0, Move::InvalidAmount, 0},
    };
    addRetailer("1001", 1000);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const Move outcome = step.points >= 0 ? storage->credit("1001", step.points, step.what)
                                              : storage->debit("1001", -step.points, step.what);
        EXPECT_EQ(outcome, step.outcome);
        EXPECT_EQ(storage->balance("1001"), step.balanceAfter);
        RawDatabase raw(path);
        EXPECT_EQ(raw.query("SELECT SUM(amount) FROM ledger WHERE retailer='1001'"),
                  std::to_string(step.balanceAfter));
        EXPECT_EQ(raw.query("SELECT points FROM balances WHERE retailer='1001'"),
                  std::to_string(step.balanceAfter));
    }
    EXPECT_EQ(storage->credit("1001", -5, "negative credit"), Move::InvalidAmount);
    EXPECT_EQ(storage->debit("1001", -5, "negative debit"), Move::InvalidAmount);
    EXPECT_EQ(storage->credit("nobody", 5, "unknown"), Move::UnknownRetailer);
    EXPECT_FALSE(storage->balance("nobody"));
}

TEST_F(SqliteStorageTest, EntrySetsApplyAllOrNothing) {
    addRetailer("A", 50);
    addRetailer("B", 0);
    const std::vector<Storage::Entry> tooMuch = {{"A", -80, "transfer"}, {"B", 80, "transfer"}};
    EXPECT_EQ(storage->apply(tooMuch), Move::InsufficientBalance);
    const std::vector<Storage::Entry> withUnknown = {{"B", 10, "x"}, {"C", -10, "x"}};
    EXPECT_EQ(storage->apply(withUnknown), Move::UnknownRetailer);
    const std::vector<Storage::Entry> withZero = {{"A", -10, "x"}, {"B", 0, "x"}};
    EXPECT_EQ(storage->apply(withZero), Move::InvalidAmount);
    EXPECT_EQ(storage->balance("A"), 50);
    EXPECT_EQ(storage->balance("B"), 0);

    const std::vector<Storage::Entry> transfer = {{"A", -50, "transfer"}, {"B", 50, "transfer"}};
    EXPECT_EQ(storage->apply(transfer), Move::Applied);
    EXPECT_EQ(storage->balance("A"), 0);
    EXPECT_EQ(storage->balance("B"), 50);
    // A stake and its win in one set: the net counts, not the order given.
    const std::vector<Storage::Entry> stakeAndWin = {{"B", -60, "stake"}, {"B", 90, "win"}};
    EXPECT_EQ(storage->apply(stakeAndWin), Move::Applied);
    EXPECT_EQ(storage->balance("B"), 80);
}

TEST_F(SqliteStorageTest, LedgerRefusesOverdraftsAndEditsEvenFromRawSql) {
    addRetailer("1001", 30);
    RawDatabase raw(path);
    EXPECT_NE(raw.query("INSERT INTO ledger (retailer, amount, reason, created) "
                        "VALUES ('1001', -31, 'x', 0)"),
              "");
    EXPECT_NE(raw.query("UPDATE ledger SET amount = 1000"), "");
    EXPECT_NE(raw.query("DELETE FROM ledger"), "");
    EXPECT_EQ(storage->balance("1001"), 30);
}

TEST_F(SqliteStorageTest, ConcurrentDebitsNeverOverdraw) {
    constexpr int kThreads = 8;
    constexpr int kDebitsEach = 40;
    constexpr std::int64_t kOpening = 100;
    addRetailer("1001", kOpening);
    std::atomic<int> applied{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kDebitsEach; ++i) {
                const Move outcome = storage->debit("1001", 1, "stake");
                (outcome == Move::Applied ? applied : refused)++;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(applied.load(), kOpening);
    EXPECT_EQ(refused.load(), kThreads * kDebitsEach - kOpening);
    EXPECT_EQ(storage->balance("1001"), 0);
}

TEST_F(SqliteStorageTest, SignInsKeepTheLatestPerRetailerAndAddress) {
    addRetailer("1001", 0);
    storage->recordSignIn({"1001", "10.0.0.1", "dev-a", "2048", clock.now()});
    clock.advance(std::chrono::minutes(5));
    storage->recordSignIn({"1001", "10.0.0.1", "dev-b", "4096", clock.now()});
    storage->recordSignIn({"1001", "10.0.0.2", "dev-c", "1024", clock.now()});
    const auto latest = storage->lastSignIn("1001", "10.0.0.1");
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->device, "dev-b");
    EXPECT_EQ(latest->memoryMb, "4096");
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(clock.now() - latest->at).count(),
              0);
    EXPECT_EQ(storage->lastSignIn("1001", "10.0.0.2")->device, "dev-c");
    EXPECT_FALSE(storage->lastSignIn("1001", "10.0.0.3"));
    EXPECT_FALSE(storage->lastSignIn("1002", "10.0.0.1"));
}

TEST_F(SqliteStorageTest, PasswordAndActiveFlagChangeOnlyForKnownRetailers) {
    addRetailer("1001", 0);
    EXPECT_TRUE(storage->setPasswordHash("1001", "new-hash"));
    EXPECT_TRUE(storage->setActive("1001", false));
    EXPECT_FALSE(storage->setPasswordHash("1002", "x"));
    EXPECT_FALSE(storage->setActive("1002", false));
    const auto retailer = storage->findRetailer("1001");
    EXPECT_EQ(retailer->passwordHash, "new-hash");
    EXPECT_FALSE(retailer->active);
}

}  // namespace
}  // namespace dd::backoffice
