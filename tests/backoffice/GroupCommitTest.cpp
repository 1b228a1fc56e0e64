#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ManualClock.h"
#include "SqlProbe.h"
#include "TestDatabase.h"
#include "backoffice/storage/GroupCommit.h"
#include "backoffice/storage/SqliteConnection.h"
#include "backoffice/storage/StorageError.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

using std::chrono::seconds;
using Save = DrawStorage::SaveOutcome;

constexpr std::int64_t kGroupStart = 1'800'000'000;
constexpr int kSellers = 8;
constexpr std::int64_t kGroupBetClose = 10;

// Sells one-point tickets from several threads at once, forever, and reports each number on
// `ack` only once its save has returned Saved. Half the sellers take numbers as the terminal
// does (written with the sale), half record numbers of their own ahead, as numbers issued
// before they carried their own check were.
[[noreturn]] void sellUntilKilled(const test::TestDatabase& database, int ack) {
    test::ManualClock clock{Clock::TimePoint(seconds(kGroupStart))};
    const auto storage = database.open(clock);
    DrawStorage& draws = storage->draws();
    const auto draw = draws.openDraw("card16", kGroupStart + 3600);
    std::vector<std::thread> sellers;
    for (int s = 0; s < kSellers; ++s) {
        sellers.emplace_back([&, s] {
            for (int i = 0;; ++i) {
                std::string number = "N" + std::to_string(s) + "-" + std::to_string(i);
                if (s % 2 == 0) {
                    number = draws.newTicketNumber("card16", "1001").value_or("");
                } else {
                    database.recordTicketNumber("card16", "1001", number);
                }
                const auto saved = draws.saveTicket(
                    {"card16", number, "1001", "dev", draw.id, draw.closes, {{0, 1}}, 1},
                    kGroupBetClose);
                if (saved.outcome != Save::Saved) continue;
                const std::string line = number + "\n";
                if (write(ack, line.data(), line.size()) < 0) _exit(1);
            }
        });
    }
    for (auto& seller : sellers) seller.join();
    _exit(0);
}

// Whether lines of acknowledged numbers hold both kinds: recorded ahead ("N...") and drawn.
bool holdsBothKinds(const std::string& lines) {
    bool ahead = false;
    bool drawn = false;
    for (std::size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1) {
        (lines[at] == 'N' ? ahead : drawn) = true;
    }
    return ahead && drawn;
}

class GroupCommitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        storage->addAgent("A1");
        storage->addRetailer({"1001", "A1", "h", 1'000'000});
    }

    dd::test::TempFolder dir;
    test::TestDatabase database{dir};
    test::ManualClock clock{Clock::TimePoint(seconds(kGroupStart))};
    std::unique_ptr<Storage> storage = database.open(clock);
};

// The seller process is killed outright at several moments into its run; every ticket it had
// acknowledged is stored, paid for once, and the ledger still adds up.
TEST_F(GroupCommitTest, KillingTheWriterLosesNoAcknowledgedTicket) {
    storage.reset();
    std::set<std::string> acknowledged;
    // A seller of numbers recorded ahead writes twice a sale and may not have been answered by
    // the time of an early kill: the last run goes on until both kinds were acknowledged.
    constexpr int kLastRun = 200;
    for (const int afterAcks : {1, 40, kLastRun}) {
        SCOPED_TRACE(afterAcks);
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            sellUntilKilled(database, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        std::string text;
        int lines = 0;
        char buffer[4096];
        const auto deadline = std::chrono::steady_clock::now() + seconds(60);
        while ((lines < afterAcks || (afterAcks == kLastRun && !holdsBothKinds(text))) &&
               std::chrono::steady_clock::now() < deadline) {
            const auto n = read(pipeEnds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t i = 0; i < n; ++i) lines += buffer[i] == '\n' ? 1 : 0;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Whatever was written before the kill is acknowledged too.
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        close(pipeEnds[0]);
        ASSERT_GE(lines, afterAcks) << "the seller stopped acknowledging";
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos;
             at = end + 1) {
            acknowledged.insert(text.substr(at, end - at));
        }
    }
    // Both kinds of number were sold: those recorded ahead are the ones named "N...".
    const auto recordedAhead = std::count_if(acknowledged.begin(), acknowledged.end(),
                                             [](const std::string& n) { return n[0] == 'N'; });
    EXPECT_GT(recordedAhead, 0);
    EXPECT_LT(recordedAhead, static_cast<std::ptrdiff_t>(acknowledged.size()));
    storage = database.open(clock);
    for (const auto& number : acknowledged) {
        const auto ticket = storage->draws().findTicket("card16", number);
        ASSERT_TRUE(ticket) << number << " was acknowledged but is not stored";
    }
    const std::int64_t stored = database.number("SELECT COUNT(*) FROM tickets");
    EXPECT_GE(stored, static_cast<std::int64_t>(acknowledged.size()));
    EXPECT_EQ(storage->balance("1001"), 1'000'000 - stored);
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM ledger WHERE reason LIKE 'stake ticket %'"),
              stored);
}

// A number the terminal was given is saved, on this or another back office on the database,
// for the retailer and game it was issued to only, and once.
TEST_F(GroupCommitTest, ANumberIsSavedOnlyForTheRetailerAndGameItWasIssuedTo) {
    storage->addRetailer({"2002", "A1", "h", 1000});
    const auto other = database.open(clock);
    DrawStorage& draws = storage->draws();
    const auto card16 = draws.openDraw("card16", kGroupStart + 3600);
    const auto card52 = draws.openDraw("card52", kGroupStart + 3600);
    const std::string number = draws.newTicketNumber("card16", "1001").value();
    std::string altered = number;
    altered.back() = static_cast<char>('0' + (altered.back() - '0' + 1) % 10);
    struct Case {
        const char* what;
        std::string number;
        const char* retailer;
        const DrawStorage::Draw& draw;
        Save outcome;
    };
    const Case cases[] = {
        {"another retailer", number, "2002", card16, Save::NumberNotIssued},
        {"another game", number, "1001", card52, Save::NumberNotIssued},
        {"its check altered", altered, "1001", card16, Save::NumberNotIssued},
        {"a number of the kind never issued", "012345678901", "1001", card16,
         Save::NumberNotIssued},
        {"its retailer and game, on the other back office", number, "1001", card16, Save::Saved},
        {"the same sale again", number, "1001", card16, Save::Repeated},
        {"another retailer once saved", number, "2002", card16, Save::NumberUsed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DrawStorage::NewTicket ticket{c.draw.game, c.number,      c.retailer, "dev",
                                            c.draw.id,   c.draw.closes, {{0, 5}},   5};
        EXPECT_EQ(other->draws().saveTicket(ticket, kGroupBetClose).outcome, c.outcome);
    }
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM tickets"), 1);
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM ticket_numbers"), 0)
        << "a number that carries its check is kept by its ticket only";
    EXPECT_EQ(storage->balance("1001"), 1'000'000 - 5);
    EXPECT_EQ(storage->balance("2002"), 1000);
}

// A terminal that sends a stored ticket again is answered by that ticket, whichever check the
// sale would fail now, and nothing moves.
TEST_F(GroupCommitTest, AStoredNumberSentAgainIsAnsweredByItsTicketWhateverItWouldFailNow) {
    DrawStorage& draws = storage->draws();
    const auto draw = draws.openDraw("card16", kGroupStart + 3600);
    const auto sale = [&](const std::string& number, std::int64_t stake) {
        const DrawStorage::NewTicket ticket{"card16", number,      "1001",       "dev",
                                            draw.id,  draw.closes, {{0, stake}}, stake};
        return draws.saveTicket(ticket, kGroupBetClose).outcome;
    };
    const std::string kept = draws.newTicketNumber("card16", "1001").value();
    const std::string taken = draws.newTicketNumber("card16", "1001").value();
    ASSERT_EQ(sale(kept, 5), Save::Saved);
    ASSERT_EQ(sale(taken, 7), Save::Saved);
    ASSERT_EQ(draws.deleteLastTicket("card16", "1001", taken, kGroupBetClose).outcome,
              DrawStorage::DeleteOutcome::Deleted);
    const std::int64_t balance = storage->balance("1001").value();
    struct Case {
        const char* what;
        const std::string& number;
        std::int64_t stake;
        Save outcome;
    };
    const Case cases[] = {
        {"the same sale", kept, 5, Save::Repeated},
        {"the same sale, taken back since", taken, 7, Save::Deleted},
        {"another stake", kept, 6, Save::NumberUsed},
        {"another stake beyond the balance", kept, balance + 1, Save::NumberUsed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sale(c.number, c.stake), c.outcome);
    }
    ASSERT_EQ(storage->debit("1001", balance, "drained"), Storage::MoveOutcome::Applied);
    EXPECT_EQ(sale(kept, 5), Save::Repeated) << "the balance no longer covers it";
    clock.advance(std::chrono::seconds(3600 - kGroupBetClose));
    EXPECT_EQ(sale(kept, 5), Save::Repeated) << "betting has closed";
    EXPECT_EQ(sale(taken, 7), Save::Deleted) << "betting has closed";
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM tickets"), 2);
    EXPECT_EQ(storage->balance("1001"), 0);
}

// Sales of many threads share commits, yet each is judged alone: the ones the balance cannot
// cover are refused and the others all stored.
TEST_F(GroupCommitTest, ConcurrentSalesShareCommitsButAreJudgedOneByOne) {
    storage->addRetailer({"2002", "A1", "h", 50});
    DrawStorage& draws = storage->draws();
    const auto draw = draws.openDraw("card16", kGroupStart + 3600);
    std::atomic<int> saved{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> sellers;
    for (int s = 0; s < kSellers; ++s) {
        sellers.emplace_back([&, s] {
            for (int i = 0; i < 20; ++i) {
                const std::string number = "M" + std::to_string(s) + "-" + std::to_string(i);
                database.recordTicketNumber("card16", "2002", number);
                const auto outcome =
                    draws
                        .saveTicket(
                            {"card16", number, "2002", "dev", draw.id, draw.closes, {{0, 1}}, 1},
                            kGroupBetClose)
                        .outcome;
                if (outcome == Save::Saved) {
                    ++saved;
                } else {
                    EXPECT_EQ(outcome, Save::InsufficientBalance);
                    ++refused;
                }
            }
        });
    }
    for (auto& seller : sellers) seller.join();
    EXPECT_EQ(saved.load(), 50);
    EXPECT_EQ(refused.load(), kSellers * 20 - 50);
    EXPECT_EQ(storage->balance("2002"), 0);
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM tickets WHERE retailer = '2002'"), 50);
}

// A sale the database fails (here a trigger refuses its ticket) while others are written in the
// same batches: its caller is told, nothing of it is left (no stake, no bets), and every other
// sale is stored and paid for once.
TEST_F(GroupCommitTest, ASaleTheDatabaseFailsAmongOthersLeavesNothingAndTheOthersAreStored) {
    if (database.postgres()) {
        ASSERT_TRUE(database.execute(
            "CREATE FUNCTION refuse_x() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.number LIKE 'X%' THEN RAISE EXCEPTION 'refused on purpose'; END IF; "
            "RETURN NEW; END $$"));
        ASSERT_TRUE(
            database.execute("CREATE TRIGGER refuse_x BEFORE INSERT ON tickets "
                             "FOR EACH ROW EXECUTE FUNCTION refuse_x()"));
    } else {
        ASSERT_TRUE(
            database.execute("CREATE TRIGGER refuse_x BEFORE INSERT ON tickets "
                             "WHEN NEW.number LIKE 'X%' "
                             "BEGIN SELECT RAISE(ABORT, 'refused on purpose'); END"));
    }
    DrawStorage& draws = storage->draws();
    const auto draw = draws.openDraw("card16", kGroupStart + 3600);
    constexpr int kSales = 20;
    std::atomic<int> saved{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> sellers;
    // One seller sells the refused tickets, so that a batch holds one of them at most (a second
    // failure in a batch fails the whole batch: the database is then at fault, not a sale).
    for (int s = 0; s < kSellers; ++s) {
        sellers.emplace_back([&, s] {
            for (int i = 0; i < kSales; ++i) {
                const std::string number =
                    (s == 0 ? "X" : "F") + std::to_string(s) + "-" + std::to_string(i);
                database.recordTicketNumber("card16", "1001", number);
                try {
                    const auto outcome = draws
                                             .saveTicket({"card16",
                                                          number,
                                                          "1001",
                                                          "dev",
                                                          draw.id,
                                                          draw.closes,
                                                          {{0, 1}, {5, 2}},
                                                          3},
                                                         kGroupBetClose)
                                             .outcome;
                    EXPECT_EQ(outcome, Save::Saved) << number;
                    EXPECT_NE(s, 0) << number << " was refused by the database, told saved";
                    ++saved;
                } catch (const StorageError&) {
                    EXPECT_EQ(s, 0) << number << " was told it failed";
                    ++failed;
                }
            }
        });
    }
    for (auto& seller : sellers) seller.join();
    EXPECT_EQ(failed.load(), kSales);
    EXPECT_EQ(saved.load(), (kSellers - 1) * kSales);
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM tickets"), saved.load());
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM tickets WHERE number LIKE 'X%'"), 0);
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM tickets WHERE bets = '0:1,5:2,'"),
              saved.load());
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM ledger WHERE reason LIKE 'stake ticket %'"),
              saved.load());
    EXPECT_EQ(storage->balance("1001"), 1'000'000 - 3 * saved.load());
}

// Two back offices on one database sell for several retailers at once while the draw closes:
// no retailer overdraws, each pays for exactly its stored tickets, and every ticket stored for
// the draw is settled (none slips in after the close).
TEST_F(GroupCommitTest, SalesOfManyRetailersFromTwoBackOfficesRacingTheCloseAreAllSettled) {
    constexpr int kRetailers = 6;
    constexpr std::int64_t kBalance = 30;
    for (int r = 0; r < kRetailers; ++r) {
        storage->addRetailer({"R" + std::to_string(r), "A1", "h", kBalance});
    }
    const auto other = database.open(clock);
    const auto draw = storage->draws().openDraw("card16", kGroupStart + 3600);
    std::atomic<int> saved{0};
    std::vector<std::thread> sellers;
    for (int s = 0; s < kSellers; ++s) {
        sellers.emplace_back([&, s] {
            DrawStorage& draws = (s % 2 == 0 ? *storage : *other).draws();
            for (int i = 0; i < 40; ++i) {
                const std::string retailer = "R" + std::to_string((s + i) % kRetailers);
                const std::string number = "C" + std::to_string(s) + "-" + std::to_string(i);
                database.recordTicketNumber("card16", retailer, number);
                const auto outcome =
                    draws
                        .saveTicket(
                            {"card16", number, retailer, "dev", draw.id, draw.closes, {{0, 1}}, 1},
                            kGroupBetClose)
                        .outcome;
                if (outcome == Save::Saved) ++saved;
            }
        });
    }
    const auto deadline = std::chrono::steady_clock::now() + seconds(30);
    while (saved < 60 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    DrawStorage::Closing closing;
    closing.draw = draw.id;
    ASSERT_TRUE(storage->draws().closeDraw(closing));
    for (auto& seller : sellers) seller.join();
    const std::int64_t tickets = database.number("SELECT COUNT(*) FROM tickets");
    EXPECT_EQ(tickets, saved.load());
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM tickets WHERE win IS NULL"), 0);
    for (int r = 0; r < kRetailers; ++r) {
        const std::string retailer = "R" + std::to_string(r);
        SCOPED_TRACE(retailer);
        const std::int64_t own =
            database.number("SELECT COUNT(*) FROM tickets WHERE retailer = '" + retailer + "'");
        EXPECT_EQ(storage->balance(retailer), kBalance - own);
        EXPECT_EQ(database.number("SELECT COUNT(*) FROM ledger WHERE amount < 0 AND retailer = '" +
                                  retailer + "'"),
                  own);
    }
}

// Whatever writes of a batch fail (here every fourth throws after writing), each caller is told
// the truth: a write it was told of as done is stored, one that threw left nothing behind.
TEST(GroupCommitBatchTest, EachCallerIsToldWhetherItsWriteIsStored) {
    dd::test::TempFolder dir;
    const std::string path = dir.file("batch.db");
    auto first = std::make_unique<SqliteConnection>(path, SqliteConnection::Mode::CreateIfMissing);
    first->exec("CREATE TABLE writes (id INTEGER PRIMARY KEY)");
    SqlConnectionPool pool(std::move(first), [&] {
        return std::make_unique<SqliteConnection>(path, SqliteConnection::Mode::MustExist);
    });
    std::vector<int> told(64, -1);
    {
        GroupCommit commits(pool);
        std::vector<std::thread> writers;
        for (int id = 0; id < 64; ++id) {
            writers.emplace_back([&, id] {
                try {
                    commits.run("R" + std::to_string(id % 5), [id](SqlConnection& connection) {
                        auto insert = connection.prepare("INSERT INTO writes (id) VALUES (?1)");
                        insert.bind(1, std::int64_t{id});
                        insert.run();
                        if (id % 4 == 0) throw std::runtime_error("refused on purpose");
                    });
                    told[static_cast<std::size_t>(id)] = 1;
                } catch (const std::exception&) {
                    told[static_cast<std::size_t>(id)] = 0;
                }
            });
        }
        for (auto& writer : writers) writer.join();
    }
    for (int id = 0; id < 64; ++id) {
        SCOPED_TRACE(id);
        const std::int64_t stored =
            test::sqlNumber(path, "SELECT COUNT(*) FROM writes WHERE id = " + std::to_string(id));
        EXPECT_EQ(stored, told[static_cast<std::size_t>(id)]);
        if (id % 4 == 0) {
            EXPECT_EQ(stored, 0);
        }
    }
}

}  // namespace
}  // namespace dd::backoffice
