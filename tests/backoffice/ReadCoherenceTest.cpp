#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ManualClock.h"
#include "TestDatabase.h"
#include "backoffice/cache/ReadCache.h"
#include "backoffice/cache/ReplyMemo.h"
#include "backoffice/storage/Storage.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

class SwitchedWatch final : public CommitWatch {
  public:
    bool catchUp() override { return tells; }
    bool tells = true;
};

TEST(ReadCacheTest, KeepsWhatExistsUntilOneOfItsTopicsChangesAndNothingWhileTheWatchCannotTell) {
    ChangeClock clock;
    SwitchedWatch watch;
    ReadCache<int> cache(clock, &watch);
    std::map<std::string, int> stored{{"a", 1}, {"b", 2}, {"a@g", 3}};
    std::map<std::string, int> loads;
    const auto read = [&](const std::string& key, const ChangeClock::Reads& reads) {
        return cache.get(key, reads, [&]() -> std::optional<int> {
            ++loads[key];
            const auto found = stored.find(key);
            if (found == stored.end()) return std::nullopt;
            return found->second;
        });
    };
    const auto balanceOf = [](std::string_view retailer) {
        return ChangeClock::reads(Topic::Sales, retailer);
    };
    const auto stateOfA = ChangeClock::reads(Topic::Sales, "a", Topic::Game, "g");
    const auto readAll = [&] {
        return std::vector{read("a", balanceOf("a")), read("b", balanceOf("b")),
                           read("a@g", stateOfA)};
    };
    const auto expectLoads = [&](int a, int b, int state) {
        EXPECT_EQ(loads["a"], a);
        EXPECT_EQ(loads["b"], b);
        EXPECT_EQ(loads["a@g"], state);
    };
    readAll();
    readAll();
    expectLoads(1, 1, 1);

    // One retailer's sales: their balance and state, not another's.
    stored = {{"a", 10}, {"b", 20}, {"a@g", 30}};
    clock.changed(Changes::none().add(Topic::Sales, "a"));
    EXPECT_EQ(readAll(), (std::vector<std::optional<int>>{10, 2, 30}));
    expectLoads(2, 1, 2);
    // Another topic of the same name (the session) and another game change none of these.
    clock.changed(Changes::none().add(Topic::Session, "b").add(Topic::Game, "h"));
    EXPECT_EQ(readAll(), (std::vector<std::optional<int>>{10, 2, 30}));
    expectLoads(2, 1, 2);
    // The game's draws: every retailer's state on it.
    stored["a@g"] = 31;
    clock.changed(Changes::none().add(Topic::Game, "g"));
    EXPECT_EQ(readAll(), (std::vector<std::optional<int>>{10, 2, 31}));
    expectLoads(2, 1, 3);
    clock.changedEverything();
    EXPECT_EQ(readAll(), (std::vector<std::optional<int>>{10, 20, 31}));
    expectLoads(3, 2, 4);

    // Made-up keys are read every time, never kept.
    EXPECT_EQ(read("missing", balanceOf("missing")), std::nullopt);
    EXPECT_EQ(read("missing", balanceOf("missing")), std::nullopt);
    EXPECT_EQ(loads["missing"], 2);
    // A watch that cannot tell sends every read to the database.
    watch.tells = false;
    stored["a"] = 11;
    EXPECT_EQ(read("a", balanceOf("a")), 11);
    EXPECT_EQ(read("a", balanceOf("a")), 11);
    EXPECT_EQ(loads["a"], 5);
}

// One slot, so that every key meets every other in it.
TEST(ReplyMemoTest, ABodyIsReusedOnlyForTheSameKeyAndInputs) {
    ReplyMemo<int, 1> memo;
    std::map<std::string, int> builds;
    const auto reply = [&](const std::string& key, int input) {
        return memo.get(key, input, [&] {
            ++builds[key];
            return key + "=" + std::to_string(input);
        });
    };
    EXPECT_EQ(reply("a", 1), "a=1");
    EXPECT_EQ(reply("a", 1), "a=1");
    EXPECT_EQ(builds["a"], 1);
    EXPECT_EQ(reply("a", 2), "a=2") << "inputs moved";
    EXPECT_EQ(reply("b", 2), "b=2") << "same inputs, another key";
    EXPECT_EQ(reply("a", 2), "a=2") << "b took the slot";
    EXPECT_EQ(builds["a"], 3);

    // Threads asking at once for keys that take the slot from one another.
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            const std::string key(1, static_cast<char>('a' + t % 2));
            for (int i = 0; i < 2000; ++i) {
                const std::string body =
                    memo.get(key, i % 3, [&] { return key + "=" + std::to_string(i % 3); });
                wrong[t] += body != key + "=" + std::to_string(i % 3);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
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
        reader->addRetailer({"1002", "A1", "hash", 1000});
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
    writer().setPasswordHash("1001", "hash-2");
    expectSeen([&] { return reader->findRetailer("1001")->passwordHash == "hash-2"; });
    writer().setActive("1001", false);
    expectSeen([&] { return !reader->findRetailer("1001")->active; });
    const auto later = clock.now() + std::chrono::seconds(120);
    writer().sessions().touchSession("1001", "token-1", later);
    expectSeen([&] { return reader->sessions().findSession("1001")->lastSeen == later; });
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

// Writes of two retailers in turn, one through this storage and one through the writer: each
// is seen, and the one in between leaves the other's answer right (on SQLite the storage
// numbers its own commits among everyone's; a number taken for another's would hide it).
TEST_P(ReadCoherenceTest, WritesOfTwoRetailersInTurnAreEachSeen) {
    for (int round = 1; round <= 6; ++round) {
        ASSERT_EQ(reader->balance("1001"), 1000 + 10 * (round - 1));
        ASSERT_EQ(reader->balance("1002"), 1000 + 20 * (round - 1));
        reader->credit("1001", 10, "top up");
        EXPECT_EQ(reader->balance("1001"), 1000 + 10 * round);
        writer().credit("1002", 20, "top up");
        expectSeen([&] { return reader->balance("1002") == 1000 + 20 * round; });
        EXPECT_EQ(reader->balance("1001"), 1000 + 10 * round);
    }
}

// A commit of this storage that wrote nothing (a session touch that matched no row) takes no
// commit's place: the writer's commit right after it is seen.
TEST_P(ReadCoherenceTest, ACommitThatWroteNothingHidesNoWriteAfterIt) {
    for (int round = 1; round <= 3; ++round) {
        ASSERT_EQ(reader->balance("1001"), 1000 + 5 * (round - 1));
        reader->sessions().touchSession("1001", "no-such-token",
                                        clock.now() + std::chrono::seconds(60 * round));
        writer().credit("1001", 5, "top up");
        expectSeen([&] { return reader->balance("1001") == 1000 + 5 * round; });
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, ReadCoherenceTest, ::testing::Bool(), [](const auto& info) {
    return info.param ? "OtherStorage" : "SameStorage";
});

}  // namespace
}  // namespace dd::backoffice
