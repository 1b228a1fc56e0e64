#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ManualClock.h"
#include "TestDatabase.h"
#include "backoffice/cache/ReadCache.h"
#include "backoffice/storage/Storage.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

class SteppedWatch final : public CommitWatch {
  public:
    std::optional<std::uint64_t> stamp() const override { return stamp_; }
    std::optional<std::uint64_t> stamp_ = 1;
};

TEST(ReadCacheTest, KeepsWhatExistsUntilTheStampMovesAndNothingWithoutOne) {
    SteppedWatch watch;
    ReadCache<int> cache(&watch);
    int loads = 0;
    int stored = 7;
    const auto read = [&](std::string_view key) {
        return cache.get(key, [&]() -> std::optional<int> {
            ++loads;
            if (key == "missing") return std::nullopt;
            return stored;
        });
    };
    EXPECT_EQ(read("a"), 7);
    stored = 8;
    EXPECT_EQ(read("a"), 7);
    EXPECT_EQ(loads, 1);
    watch.stamp_ = 2;
    EXPECT_EQ(read("a"), 8);
    EXPECT_EQ(loads, 2);
    // Made-up keys are read every time, never kept.
    EXPECT_EQ(read("missing"), std::nullopt);
    EXPECT_EQ(read("missing"), std::nullopt);
    EXPECT_EQ(loads, 4);
    // A watch that cannot tell sends every read to the database.
    watch.stamp_ = std::nullopt;
    stored = 9;
    EXPECT_EQ(read("a"), 9);
    EXPECT_EQ(read("a"), 9);
    EXPECT_EQ(loads, 6);
}

// Runs on either storage (see TestDatabase). What a poll reads, once warm in memory, shows a
// write at once, whether the write came through the same storage or through another one on
// the same database (another process, as far as the database can tell).
class ReadCoherenceTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        reader = database.open(clock);
        other = database.open(clock);
        reader->addAgent("A1");
        reader->addRetailer({"1001", "A1", "hash", 1000});
        reader->sessions().openSession(
            {"1001", "token-1", "dev", "127.0.0.1", clock.now(), clock.now()});
        reader->draws().ensurePayouts("card16", std::vector<std::int64_t>(16, 14));
        open = reader->draws().openDraw("card16", closes);
    }

    Storage& writer() { return GetParam() ? *other : *reader; }

    // The storage's own writes show at once. Another's reach its memory through the database:
    // on PostgreSQL by a notification, which may come a moment after the commit, so there the
    // read is given a bounded while.
    void expectSeen(const std::function<bool()>& seen) {
        const bool notified = GetParam() && database.postgres();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (notified && !seen() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(seen());
    }

    void sell(const std::string& number) {
        auto& draws = writer().draws();
        ASSERT_TRUE(database.recordTicketNumber("card16", "1001", number));
        ASSERT_EQ(draws
                      .saveTicket(
                          {"card16", number, "1001", "dev", open.id, open.closes, {{3, 10}}, 10}, 0)
                      .outcome,
                  DrawStorage::SaveOutcome::Saved);
    }

    dd::test::TempFolder dir;
    test::TestDatabase database{dir};
    test::ManualClock clock;
    std::unique_ptr<Storage> reader;
    std::unique_ptr<Storage> other;
    const std::int64_t closes =
        std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch()).count() +
        300;
    DrawStorage::Draw open;
};

TEST_P(ReadCoherenceTest, BalanceRetailerAndSessionShowTheWrite) {
    ASSERT_EQ(reader->balance("1001"), 1000);
    ASSERT_TRUE(reader->findRetailer("1001")->active);
    ASSERT_EQ(reader->sessions().findSession("1001")->tokenHash, "token-1");

    writer().credit("1001", 50, "top up");
    expectSeen([&] { return reader->balance("1001") == 1050; });
    if (!database.postgres()) {
        // A checkpoint that empties the log: the next commit starts it afresh.
        ASSERT_TRUE(database.execute("PRAGMA wal_checkpoint(TRUNCATE)"));
        ASSERT_EQ(reader->balance("1001"), 1050);
        writer().credit("1001", 1, "top up");
        expectSeen([&] { return reader->balance("1001") == 1051; });
        writer().debit("1001", 1, "top down");
        expectSeen([&] { return reader->balance("1001") == 1050; });
    }
    writer().setActive("1001", false);
    expectSeen([&] { return !reader->findRetailer("1001")->active; });
    writer().sessions().openSession(
        {"1001", "token-2", "dev", "127.0.0.1", clock.now(), clock.now()});
    expectSeen([&] { return reader->sessions().findSession("1001")->tokenHash == "token-2"; });
    writer().sessions().endSession("1001");
    expectSeen([&] { return !reader->sessions().findSession("1001"); });
}

TEST_P(ReadCoherenceTest, DrawStateAndResultsShowSalesAndTheClose) {
    auto& draws = reader->draws();
    ASSERT_EQ(draws.retailerState("card16", "1001", open.id).openTickets, 0);
    ASSERT_TRUE(draws.recentResults("card16", 12).empty());

    sell("T1");
    expectSeen([&] { return draws.retailerState("card16", "1001", open.id).openTickets == 1; });
    expectSeen([&] { return reader->balance("1001") == 990; });

    clock.advance(std::chrono::seconds(300));
    DrawStorage::Closing closing{open.id, 3, false, {}, 0, {}};
    ASSERT_TRUE(writer().draws().closeDraw(closing));
    const auto next = draws.openDraw("card16", closes + 300);
    expectSeen([&] { return draws.recentResults("card16", 12).size() == 1; });
    expectSeen([&] { return draws.retailerState("card16", "1001", next.id).unpaidWin > 0; });

    const auto taken = writer().draws().takeWin("card16", "1001");
    EXPECT_GT(taken.amount, 0);
    expectSeen([&] { return draws.retailerState("card16", "1001", next.id).unpaidWin == 0; });
    expectSeen([&] { return reader->balance("1001") == taken.balance; });
}

INSTANTIATE_TEST_SUITE_P(Writers, ReadCoherenceTest, ::testing::Bool(), [](const auto& info) {
    return info.param ? "OtherStorage" : "SameStorage";
});

}  // namespace
}  // namespace dd::backoffice
