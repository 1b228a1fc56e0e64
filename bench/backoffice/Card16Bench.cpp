#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "BenchBackOffice.h"
#include "ManualClock.h"
#include "TestHttpClient.h"

namespace dd::backoffice {
namespace {

BackOfficeSettings card16Settings() {
    BackOfficeSettings settings;
    settings.openingHours.alwaysOpen = true;
    settings.http.ioThreads = 4;
    return settings;
}

// One Card-16 back office for the run, on a file database with durable commits, as served
// (each batch answered once the log is synced). The clock stands still mid-draw, so every
// ticket goes to the same open draw and none meets the bet close.
class Card16Server {
  public:
    static constexpr int kRetailers = 64;

    Card16Server()
        : clock_(Clock::TimePoint(std::chrono::seconds(1798034550))),
          backOffice_("card16", clock_, kRetailers, retailer, 1'000'000'000, card16Settings()) {}

    static std::string retailer(int i) { return "C" + std::to_string(5000 + i); }
    unsigned short port() const { return backOffice_.port(); }

  private:
    test::ManualClock clock_;
    BenchBackOffice backOffice_;
};

Card16Server& card16Server() {
    static Card16Server instance;
    return instance;
}

std::string list(const std::string& item, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += item + ',';
    return text;
}

// Each client thread holds one keep-alive connection and does what Bet OK does: a ticket
// number, then the save. One item is one saved ticket (two requests, one durable commit each).
void BM_SaveTicketKeepAlive(benchmark::State& state) {
    const std::string retailer =
        Card16Server::retailer(state.thread_index() % Card16Server::kRetailers);
    test::TestHttpClient client(card16Server().port());
    const auto drawState = nlohmann::json::parse(
        client.get("/card16/Home/Fun_sp_last5result_Mobile/?RETAILERID=" + retailer)
            .body)["api_result"][0];
    const std::string fixed =
        "&drawtime=" +
        test::TestHttpClient::encode(drawState["CURRENTDRAWTIME"].get<std::string>()) +
        "&drawid=" + drawState["CURRENTDRAWID"].get<std::string>() + "&retailerid=" + retailer;
    const std::string cells =
        test::TestHttpClient::encode("JS,JH,JD,JC,QS,QH,QD,QC,KS,KH,KD,KC,AS,AH,AD,AC,");
    const std::string rest =
        "&totalqty=15&totalpoints=15&number=" + cells +
        "&qty=" + test::TestHttpClient::encode("5,0,0,0,0,0,0,10,0,0,0,0,0,0,0,0,") +
        "&point=" + test::TestHttpClient::encode(list("1", 16)) + "&numbers1=" + cells +
        "&setnames=" + test::TestHttpClient::encode(list("1", 16)) + "&IMEIno=bench";
    const std::string numberTarget =
        "/card16/Home/SaveTicket_Generatenew2/?username=" + retailer + "&usercode=" + retailer;
    for (auto _ : state) {
        const auto issued = client.get(numberTarget);
        const auto number =
            nlohmann::json::parse(issued.body)["SaveTicket_Generatenew2_result"][0]["Ticket_Number"]
                .get<std::string>();
        const auto saved =
            client.post("/card16/Home/SaveTicket_advance10/", "application/x-www-form-urlencoded",
                        "ticketnumber=" + number + fixed + rest);
        if (saved.body.find(R"("Status":"True")") == std::string::npos) {
            state.SkipWithError("ticket refused");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveTicketKeepAlive)->Threads(1)->Threads(8)->Threads(32)->Threads(64)->UseRealTime();

// Each client thread polls the draw state as a terminal does at every draw end and resume.
void BM_LastResultsKeepAlive(benchmark::State& state) {
    const std::string target =
        "/card16/Home/Fun_sp_last5result_Mobile/?RETAILERID=" +
        Card16Server::retailer(state.thread_index() % Card16Server::kRetailers);
    test::TestHttpClient client(card16Server().port());
    for (auto _ : state) {
        const auto response = client.get(target);
        if (response.status != 200 || response.body.find("CURRENTDRAWID") == std::string::npos) {
            state.SkipWithError("unexpected last-results reply");
            break;
        }
        benchmark::DoNotOptimize(response.body.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LastResultsKeepAlive)->Threads(1)->Threads(8)->Threads(32)->Threads(64)->UseRealTime();

// The anchor for durable saves: bare SQLite doing one WAL synchronous=FULL transaction per
// ticket (a row like a saved ticket's), each client thread on its own connection. The threads
// take turns on an in-process mutex around each transaction, the fastest way for raw SQLite to
// serve many clients: left to SQLite's busy handler, 64 threads sleep in its back-off for
// milliseconds while the write lock lies free, and the figure measures the sleeping.
// The anchor's file, removed with its log when the process ends.
class RawDatabase {
  public:
    RawDatabase()
        : path_((std::filesystem::temp_directory_path() /
                 ("bench-raw-" + std::to_string(::getpid()) + ".db"))
                    .string()) {
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS tickets (number TEXT "
                     "PRIMARY KEY, retailer TEXT, bets TEXT, stake INTEGER)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;
    ~RawDatabase() {
        std::error_code ignored;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(path_ + suffix, ignored);
        }
    }

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

void BM_RawSqliteCommitPerTicket(benchmark::State& state) {
    static const RawDatabase database;
    const std::string& path = database.path();
    static std::mutex turn;
    // Numbers are new across the runs the library makes of this function in one process: a
    // number used before fails its insert, and an empty transaction commits without a sync.
    static std::atomic<std::int64_t> next{0};
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // Opening and preparing read the schema, which 64 threads starting at once may find busy for
    // a moment; the transactions themselves never wait, taking turns.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO tickets VALUES (?1, 'R1', '0:10,3:20,', 30)", -1,
                           &insert, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
    }
    for (auto _ : state) {
        const std::string number = std::to_string(next++) + "-" + std::to_string(::getpid());
        std::lock_guard lock(turn);
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        sqlite3_bind_text(insert, 1, number.c_str(), -1, SQLITE_TRANSIENT);
        const int inserted = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (inserted != SQLITE_DONE ||
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawSqliteCommitPerTicket)->Threads(1)->Threads(64)->UseRealTime();

}  // namespace
}  // namespace dd::backoffice
