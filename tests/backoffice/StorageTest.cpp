/*
 * Exercises the storage contract through its public calls: accounts, the points ledger, entry sets
 * and sign-ins. The fixture opens a storage on a fresh database for each test, and tests that need
 * an account create it through the fixture's helper, agent included. Where a claim concerns what
 * is stored rather than what is answered, the test also reads or changes the tables with plain SQL
 * beside the open storage. Refused moves are checked twice over, by their outcome and by balances
 * that must not have moved.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "ManualClock.h"
#include "TestDatabase.h"
#include "backoffice/storage/Storage.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

using test::ManualClock;
using Move = Storage::MoveOutcome;
using Add = Storage::AddOutcome;

// Runs on either storage (see TestDatabase).
class StorageTest : public ::testing::Test {
  protected:
    void SetUp() override { reopen(); }

    // The old storage is destroyed before the new one opens, so the two never overlap on the same
    // database. Assigning directly would open the second while the first was still alive.
    void reopen() {
        storage.reset();
        storage = database.open(clock);
    }

    // The agent has to exist first, or the retailer is refused. A failed assertion here leaves
    // this helper only; the calling test carries on.
    void addRetailer(const std::string& id, std::int64_t balance) {
        if (!storage->agentExists("A1")) storage->addAgent("A1");
        ASSERT_EQ(storage->addRetailer({id, "A1", "hash-of-" + id, balance}), Add::Added);
    }

    // Declaration order matters: members are destroyed in reverse, so the storage closes before
    // its clock goes, then the database is cleaned up, and the folder goes last.
    dd::test::TempFolder dir;
    test::TestDatabase database{dir};
    ManualClock clock;
    std::unique_ptr<Storage> storage;
};

TEST_F(StorageTest, ReopeningKeepsRecordsAndSchemaVersion) {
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
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM schema_version"), 1);
}

TEST_F(StorageTest, RetailersNeedAKnownAgentAndAFreshId) {
    EXPECT_EQ(storage->addRetailer({"1001", "nobody", "h", 0}), Add::UnknownAgent);
    EXPECT_EQ(storage->addAgent("A1"), Add::Added);
    EXPECT_EQ(storage->addAgent("A1"), Add::AlreadyExists);
    EXPECT_EQ(storage->addRetailer({"1001", "A1", "h", -1}), Add::InvalidAmount);
    EXPECT_EQ(storage->addRetailer({"1001", "A1", "h", 0}), Add::Added);
    // The duplicate brings a different hash and 5 points, so the balance of 0 below shows that the
    // existing account was not overwritten.
    EXPECT_EQ(storage->addRetailer({"1001", "A1", "h2", 5}), Add::AlreadyExists);
    EXPECT_EQ(storage->retailerCount(), 1);
    EXPECT_EQ(storage->balance("1001"), 0);
    // An opening balance of zero leaves no ledger line, in keeping with the rule that an entry of
    // zero points is invalid.
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM ledger"), 0);
}

TEST_F(StorageTest, IdsAreComparedExactlySpacesAndCaseIncluded) {
    addRetailer("1001", 10);
    addRetailer(" 1001", 20);
    addRetailer("ab", 30);
    EXPECT_EQ(storage->balance("1001"), 10);
    EXPECT_EQ(storage->balance(" 1001"), 20);
    EXPECT_FALSE(storage->balance("1001 "));
    EXPECT_FALSE(storage->findRetailer("AB"));
}

TEST_F(StorageTest, BalanceIsTheLedgerSumAndNeverGoesBelowZero) {
    struct Step {
        const char* what;
        std::int64_t points;  // > 0 credit, < 0 debit
        Move outcome;
        std::int64_t balanceAfter;
    };
    // The rows depend on their order, each starting from the balance the one before left: 1000 +
    // 100 = 1100, then 1100 - 1100 = 0, where a debit of 1 is refused.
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
        // The opening 1000 must itself be a ledger line for this sum to match. The stored balance
        // is read separately below, so a drift between the two tables shows up at the step that
        // caused it.
        EXPECT_EQ(database.number("SELECT SUM(amount) FROM ledger WHERE retailer='1001'"),
                  step.balanceAfter);
        EXPECT_EQ(database.number("SELECT points FROM balances WHERE retailer='1001'"),
                  step.balanceAfter);
    }
    // The loop cannot reach these cases, because it turns a negative step into a positive debit.
    EXPECT_EQ(storage->credit("1001", -5, "negative credit"), Move::InvalidAmount);
    EXPECT_EQ(storage->debit("1001", -5, "negative debit"), Move::InvalidAmount);
    EXPECT_EQ(storage->credit("nobody", 5, "unknown"), Move::UnknownRetailer);
    EXPECT_FALSE(storage->balance("nobody"));
}

TEST_F(StorageTest, EntrySetsApplyAllOrNothing) {
    addRetailer("A", 50);
    addRetailer("B", 0);
    const std::vector<Storage::Entry> tooMuch = {{"A", -80, "transfer"}, {"B", 80, "transfer"}};
    EXPECT_EQ(storage->apply(tooMuch), Move::InsufficientBalance);
    // The valid entry comes first on purpose: a storage that applied entries one by one and
    // stopped at the unknown C would leave B at 10 instead of 0.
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
    // Taken in order, 50 - 60 would dip to -10 and be refused; the net of +30 gives 80.
    EXPECT_EQ(storage->apply(stakeAndWin), Move::Applied);
    EXPECT_EQ(storage->balance("B"), 80);
}

// These statements bypass the storage's own checks, so the refusals must come from the database
// itself. The retailer opens with 30 points so that the unfiltered UPDATE and DELETE have a ledger
// row to hit, and so that -31 is one point too many.
TEST_F(StorageTest, LedgerRefusesOverdraftsAndEditsEvenFromRawSql) {
    addRetailer("1001", 30);
    for (const char* sql : {
             "INSERT INTO ledger (retailer, amount, reason, created) VALUES ('1001', -31, 'x', 0)",
             "UPDATE ledger SET amount = 1000",
             "DELETE FROM ledger",
             "UPDATE balances SET points = -1",
         }) {
        EXPECT_FALSE(database.execute(sql)) << sql;
    }
    EXPECT_EQ(storage->balance("1001"), 30);
}

// Eight threads make 320 debits of one point against 100 points, so exactly 100 must succeed and
// 220 be refused, whatever the interleaving. If checking and writing the balance were separate
// steps, two threads could both spend the last point and the applied count would pass 100.
TEST_F(StorageTest, ConcurrentDebitsNeverOverdraw) {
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

TEST_F(StorageTest, SignInsKeepTheLatestPerRetailerAndAddress) {
    addRetailer("1001", 0);
    storage->recordSignIn({"1001", "10.0.0.1", "dev-a", "2048", clock.now()});
    clock.advance(std::chrono::minutes(5));
    storage->recordSignIn({"1001", "10.0.0.1", "dev-b", "4096", clock.now()});
    storage->recordSignIn({"1001", "10.0.0.2", "dev-c", "1024", clock.now()});
    const auto latest = storage->lastSignIn("1001", "10.0.0.1");
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->device, "dev-b");
    EXPECT_EQ(latest->memoryMb, "4096");
    // Compared in whole seconds, so a stored time that loses fractions of a second still passes,
    // while the sign-in five minutes earlier would not.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(clock.now() - latest->at).count(),
              0);
    EXPECT_EQ(storage->lastSignIn("1001", "10.0.0.2")->device, "dev-c");
    EXPECT_FALSE(storage->lastSignIn("1001", "10.0.0.3"));
    EXPECT_FALSE(storage->lastSignIn("1002", "10.0.0.1"));
}

TEST_F(StorageTest, PasswordAndActiveFlagChangeOnlyForKnownRetailers) {
    addRetailer("1001", 0);
    EXPECT_TRUE(storage->setPasswordHash("1001", "new-hash"));
    EXPECT_TRUE(storage->setActive("1001", false));
    EXPECT_FALSE(storage->setPasswordHash("1002", "x"));
    EXPECT_FALSE(storage->setActive("1002", false));
    // A deactivated retailer is still found; the flag is what tells callers.
    const auto retailer = storage->findRetailer("1001");
    EXPECT_EQ(retailer->passwordHash, "new-hash");
    EXPECT_FALSE(retailer->active);
}

}  // namespace
}  // namespace dd::backoffice
