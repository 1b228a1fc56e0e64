#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "ManualClock.h"
#include "backoffice/storage/SqliteStorage.h"
#include "backoffice/storage/StorageError.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

constexpr const char* kRetailer = "R1";
constexpr const char* kGame = "card16";
constexpr std::int64_t kTicketsPerDraw = 100;
constexpr std::int64_t kBetCloseSeconds = 10;

// Writes `tickets` drawn and settled tickets for one retailer straight into the file, in one
// transaction: the history a busy shop builds over months, without months of saves.
void seedHistory(const std::string& path, std::int64_t tickets, std::int64_t firstClose) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    const auto exec = [db](const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string reason = message != nullptr ? message : "?";
            sqlite3_free(message);
            throw StorageError("seeding failed: " + reason);
        }
    };
    exec("BEGIN");
    const std::string per = std::to_string(kTicketsPerDraw);
    const std::string first = std::to_string(firstClose);
    // The file has no draws yet, so draw k (from 0) gets id k + 1.
    exec(
        "CREATE TEMP TABLE seq AS WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 "
        "FROM n WHERE i + 1 < " +
        std::to_string(tickets) + ") SELECT i FROM n");
    exec("INSERT INTO draws (id, game, closes, result, drawn) SELECT i / " + per +
         " + 1, "
         "'card16', " +
         first + " + (i / " + per + ") * 300, (i / " + per + ") % 16, 0 FROM seq WHERE i % " + per +
         " = 0");
    exec(
        "INSERT INTO tickets (number, game, draw, retailer, stake, bets, device, created, win, "
        "closes) SELECT 'H' || i, 'card16', i / " +
        per +
        " + 1, 'R1', 10, '0:10,', 'bench', 0, "
        "CASE WHEN (i / " +
        per + ") % 16 = 0 THEN 140 ELSE 0 END, " + first + " + (i / " + per + ") * 300 FROM seq");
    exec(
        "INSERT INTO ledger (retailer, amount, reason, created) "
        "SELECT 'R1', -10, 'stake ticket H' || i, 0 FROM seq");
    // As the sales would have kept them: the newest ticket, live, and the one before it.
    const std::string last = std::to_string(tickets - 1);
    exec("UPDATE balances SET last_tickets = json_object('card16', json_array('H" + last + "', 'H" +
         last + "', " + (tickets > 1 ? "'H" + std::to_string(tickets - 2) + "'" : "NULL") +
         ")) WHERE retailer = 'R1'");
    exec("DROP TABLE seq");
    exec("COMMIT");
    sqlite3_close(db);
}

// One database per history size, kept for the whole run: the seeded tickets, then an open
// draw an hour ahead that the saves go to.
class History {
  public:
    explicit History(std::int64_t tickets) {
        const auto start =
            std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch())
                .count();
        {
            SqliteStorage storage(path_, clock_);
            storage.addAgent("AG");
            storage.addRetailer({kRetailer, "AG", "hash", 1'000'000'000'000});
            storage.draws().ensurePayouts(kGame, std::vector<std::int64_t>(16, 14));
        }
        if (tickets > 0) seedHistory(path_, tickets, start - 300 * (tickets / 100 + 2));
        storage_ = std::make_unique<SqliteStorage>(path_, clock_);
        open_ = storage_->draws().openDraw(kGame, start + 3600);
        sales_ = storage_->draws().openDraw(kGame, start + 7200);
    }

    Storage& storage() { return *storage_; }
    // The draw the polls ask about; the sales go to a later one (an advance draw), so that the
    // polled draw holds what a counter sells in one draw, not the whole benchmark's run.
    const DrawStorage::Draw& open() const { return open_; }

    // A sale as the terminal makes it: a ticket number, then the durable save of the ticket.
    bool sell() {
        DrawStorage& draws = storage_->draws();
        const auto number = draws.newTicketNumber(kGame, kRetailer);
        if (!number) return false;
        const DrawStorage::NewTicket ticket{kGame,     *number,       kRetailer, "bench",
                                            sales_.id, sales_.closes, {{3, 10}}, 10};
        return draws.saveTicket(ticket, kBetCloseSeconds).outcome ==
               DrawStorage::SaveOutcome::Saved;
    }

  private:
    dd::test::TempFolder dir_;
    std::string path_ = dir_.file("history.db");
    test::ManualClock clock_;
    std::unique_ptr<SqliteStorage> storage_;
    DrawStorage::Draw open_;
    DrawStorage::Draw sales_;
};

History& history(std::int64_t tickets) {
    static std::map<std::int64_t, std::unique_ptr<History>> histories;
    auto& entry = histories[tickets];
    if (!entry) entry = std::make_unique<History>(tickets);
    return *entry;
}

void BM_SaveTicket(benchmark::State& state) {
    History& h = history(state.range(0));
    for (auto _ : state) {
        if (!h.sell()) {
            state.SkipWithError("ticket not saved");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Balance(benchmark::State& state) {
    Storage& storage = history(state.range(0)).storage();
    for (auto _ : state) benchmark::DoNotOptimize(storage.balance(kRetailer));
    state.SetItemsProcessed(state.iterations());
}

// What one last-results poll reads: the retailer's state on the open draw and the last 12
// (from memory, as long as nothing is committed in between).
void BM_LastResults(benchmark::State& state) {
    History& h = history(state.range(0));
    DrawStorage& draws = h.storage().draws();
    for (auto _ : state) {
        benchmark::DoNotOptimize(draws.retailerState(kGame, kRetailer, h.open().id));
        benchmark::DoNotOptimize(draws.sharedRecentResults(kGame, 12));
    }
    state.SetItemsProcessed(state.iterations());
}

// The same read right after a commit (a sale, untimed): memory holds nothing the commit may
// have changed, so this is what the database costs.
void BM_LastResultsAfterACommit(benchmark::State& state) {
    History& h = history(state.range(0));
    DrawStorage& draws = h.storage().draws();
    for (auto _ : state) {
        state.PauseTiming();
        if (!h.sell()) {
            state.SkipWithError("ticket not saved");
            break;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(draws.retailerState(kGame, kRetailer, h.open().id));
        benchmark::DoNotOptimize(draws.sharedRecentResults(kGame, 12));
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SaveTicket)
    ->Arg(0)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_Balance)->Arg(0)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LastResults)->Arg(0)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LastResultsAfterACommit)
    ->Arg(0)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dd::backoffice

BENCHMARK_MAIN();
