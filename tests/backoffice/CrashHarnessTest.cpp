/*
 * Kills a real server process with SIGKILL again and again while several client threads sell
 * tickets over HTTP, restarting it on the same database and port each time. The clients note only
 * what the server confirmed to them, and they ride out each kill by retrying. After every kill the
 * binary's own verify command checks the database. Once the clients have been joined, the test
 * compares their notes with the ticket rows and recomputes each retailer's balance.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ManualClock.h"
#include "SqlProbe.h"
#include "TestHttpClient.h"
#include "backoffice/core/PasswordHasher.h"
#include "backoffice/storage/SqliteStorage.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

using nlohmann::json;
using test::TestHttpClient;

// One thread and one retailer per client, so that each balance is the work of a single seller and
// can be recomputed on its own.
constexpr int kClients = 6;
constexpr std::int64_t kOpening = 100000;
// Sixteen cell codes, each followed by a comma. The quantity and point lists in the form carry
// sixteen entries with the same trailing comma, and are matched to the cells by position.
const std::string kHarnessCells = "JS,JH,JD,JC,QS,QH,QD,QC,KS,KH,KD,KC,AS,AH,AD,AC,";

// How many times the short run kills the server; scripts/crash-harness.sh asks for more.
int rounds() {
    // Without the variable there are three rounds. Text that is no number reads as 0 through atoi
    // and is raised to 1, so at least one kill takes place.
    const char* text = std::getenv("DRAWDESK_CRASH_ROUNDS");
    return text ? std::max(1, std::atoi(text)) : 3;
}

// What one client was told: tickets saved (acknowledged) and deleted.
struct Acknowledged {
    std::mutex mutex;
    std::set<std::string> saved;
    std::set<std::string> deleted;
};

// One retailer's terminal: sells, deletes now and then, takes its wins, and reconnects (with
// the cookie it holds) whenever the server has gone.
void sell(unsigned short& port, std::mutex& portMutex, const std::string& retailer,
          std::atomic<bool>& stop, Acknowledged& acknowledged, unsigned seed) {
    std::mt19937 random(seed);
    std::map<std::string, std::string> cookies;
    while (!stop) {
        try {
            unsigned short now;
            {
                std::lock_guard lock(portMutex);
                now = port;
            }
            TestHttpClient client(now);
            client.cookies() = cookies;
            // Signing in happens only until it has once yielded cookies. After a kill the new
            // connection carries the old ones, so the sales that follow also depend on the session
            // having outlived the server.
            if (cookies.empty()) {
                client.get(
                    TestHttpClient::signInTarget("card16", retailer, "pw", "dev-" + retailer));
                cookies = client.cookies();
            }
            while (!stop) {
                const std::string number = json::parse(
                    client
                        .get("/card16/Home/SaveTicket_Generatenew2/?username=" + retailer +
                             "&usercode=" + retailer)
                        .body)["SaveTicket_Generatenew2_result"][0]["Ticket_Number"];
                const json state = json::parse(
                    client.get("/card16/Home/Fun_sp_last5result_Mobile/?RETAILERID=" + retailer)
                        .body)["api_result"][0];
                std::string qty;
                const int cell = static_cast<int>(random() % 16);
                // Puts the whole quantity on one random cell: for cell 2 the list starts
                // "0,0,10,0,". The sum is thus 10 for any cell and agrees with the totalqty sent.
                for (int i = 0; i < 16; ++i) qty += (i == cell ? "10," : "0,");
                const std::string form =
                    "drawtime=" +
                    TestHttpClient::encode(state["CURRENTDRAWTIME"].get<std::string>()) +
                    "&drawid=" + TestHttpClient::encode(state["CURRENTDRAWID"].get<std::string>()) +
                    "&retailerid=" + retailer + "&ticketnumber=" + number +
                    "&totalqty=10&totalpoints=10&number=" + TestHttpClient::encode(kHarnessCells) +
                    "&qty=" + TestHttpClient::encode(qty) +
                    "&point=" + TestHttpClient::encode("1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,") +
                    "&numbers1=" + TestHttpClient::encode(kHarnessCells) +
                    "&setnames=" + TestHttpClient::encode("1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,") +
                    "&IMEIno=dev-" + retailer;
                const auto saved = client.post("/card16/Home/SaveTicket_advance10/",
                                               "application/x-www-form-urlencoded", form);
                // Counted only when the confirmation has arrived. A kill between the commit and
                // the reply can leave a stored ticket that the client never heard of, which is why
                // the final check goes from these notes to the database and not the other way.
                if (saved.body.find(R"("Status":"True")") != std::string::npos) {
                    std::lock_guard lock(acknowledged.mutex);
                    acknowledged.saved.insert(number);
                }
                // About one sale in four is taken back at once. Here the drawid parameter carries
                // the ticket number.
                if (random() % 4 == 0) {
                    const auto removed =
                        client.get("/card16/Home/Fun_delete_last_ticket/?retailerid=" + retailer +
                                   "&drawid=" + number);
                    if (removed.body.find("Ticket Deleted Successfully") != std::string::npos) {
                        std::lock_guard lock(acknowledged.mutex);
                        acknowledged.deleted.insert(number);
                    }
                }
                client.get("/card16/Home/gettakepoints?PlayerID=" + retailer + "&amount=1");
            }
        } catch (const std::exception&) {
            // The server was killed under this client: try again once it is back.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

// Runs `drawdesk-backoffice verify` and returns its exit status, the output in `output`.
int verify(const std::string& db, std::string& output) {
    dd::test::ChildProcess verifier({DRAWDESK_BACKOFFICE_BINARY, "verify", "--db", db});
    const auto status = verifier.waitFor(std::chrono::seconds(60));
    output = verifier.output();
    return status.value_or(-1);
}

TEST(CrashHarnessTest, KilledAgainAndAgainDuringSalesTheRecordsLoseAndDoubleNothing) {
    dd::test::TempFolder dir;
    const std::string db = dir.file("crash.db");
    {
        // The inner scope closes this storage before the server process opens the same file.
        test::ManualClock clock;
        SqliteStorage storage(db, clock);
        storage.addAgent("AG");
        const PasswordHasher hasher(PasswordHasher::minimum());
        for (int i = 0; i < kClients; ++i) {
            storage.addRetailer({"r" + std::to_string(i), "AG", hasher.hash("pw"), kOpening});
        }
    }
    // Hour-long draws keep betting open through the short run (it closes 10 s before a draw);
    // the long run asks for minute draws, so that wins are drawn, settled and taken between
    // the kills.
    const char* drawSeconds = std::getenv("DRAWDESK_CRASH_DRAW_SECONDS");
    const auto start = [&](const std::string& port) {
        return std::make_unique<dd::test::ChildProcess>(std::vector<std::string>{
            DRAWDESK_BACKOFFICE_BINARY, "serve", "--port", port, "--db", db, "--always-open",
            "--draw-seconds", drawSeconds ? drawSeconds : "3600"});
    };
    // Port 0 lets the system pick a free port, which is then read from the text after the last
    // colon of the ready line. The restarts reuse that number, so the clients find the server
    // where it was.
    auto server = start("0");
    const auto ready = server->waitForLine("listening on 127.0.0.1:");
    ASSERT_TRUE(ready) << server->output();
    unsigned short port =
        static_cast<unsigned short>(std::stoi(ready->substr(ready->rfind(':') + 1)));
    std::mutex portMutex;

    std::atomic<bool> stop{false};
    Acknowledged acknowledged;
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        // std::thread copies its arguments, so the shared objects go in through std::ref and must
        // outlive the threads. Each client has its own fixed seed and so its own sequence of
        // choices.
        clients.emplace_back(sell, std::ref(port), std::ref(portMutex), "r" + std::to_string(i),
                             std::ref(stop), std::ref(acknowledged), 1000u + i);
    }
    std::mt19937 random(42);
    for (int round = 0; round < rounds(); ++round) {
        SCOPED_TRACE(round);
        // A pause of 300 to 799 ms lets sales get under way and makes the kill fall at varying
        // points of a request. SIGKILL cannot be caught, so the server gets no chance to finish or
        // tidy up.
        std::this_thread::sleep_for(std::chrono::milliseconds(300 + random() % 500));
        ::kill(server->pid(), SIGKILL);
        // The old process must be gone before the database is verified and its port is taken
        // again.
        server->waitFor(std::chrono::seconds(10));
        std::string output;
        EXPECT_EQ(verify(db, output), 0) << output;
        server = start(std::to_string(port));
        ASSERT_TRUE(server->waitForLine("listening on")) << server->output();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The clients are joined while the server still answers, so their last requests can finish.
    // The server is then killed as before, and the final checks also read a database that was not
    // closed in an orderly way.
    stop = true;
    for (auto& client : clients) client.join();
    ::kill(server->pid(), SIGKILL);
    server->waitFor(std::chrono::seconds(10));

    std::string output;
    EXPECT_EQ(verify(db, output), 0) << output;
    // Without any confirmed sale the loops below would have nothing to check and the test would
    // pass without proving anything.
    EXPECT_GT(acknowledged.saved.size(), 0u);
    for (const auto& number : acknowledged.saved) {
        SCOPED_TRACE(number);
        EXPECT_EQ(
            test::sqlNumber(db, "SELECT COUNT(*) FROM tickets WHERE number = '" + number + "'"), 1)
            << "an acknowledged ticket is kept";
    }
    // Deletion marks the row instead of removing it, so a confirmed deletion must be found as
    // exactly one marked ticket.
    for (const auto& number : acknowledged.deleted) {
        EXPECT_EQ(test::sqlNumber(db,
                                  "SELECT COUNT(*) FROM tickets WHERE deleted IS NOT NULL AND "
                                  "number = '" +
                                      number + "'"),
                  1)
            << number;
    }
    for (int i = 0; i < kClients; ++i) {
        const std::string who = "'r" + std::to_string(i) + "'";
        SCOPED_TRACE(who);
        // Deleted tickets are left out because their stake was given back, and a win counts only
        // once it is paid. With standing stakes of 20 and paid wins of 90, the balance must be
        // 100000 - 20 + 90 = 100070. COALESCE covers a retailer without such tickets, where SUM
        // yields NULL. A stake charged twice or a win paid twice would break the equation.
        const std::int64_t stakes = test::sqlNumber(
            db,
            "SELECT COALESCE(SUM(stake), 0) FROM tickets WHERE deleted IS NULL AND retailer = " +
                who);
        const std::int64_t wins = test::sqlNumber(
            db, "SELECT COALESCE(SUM(win), 0) FROM tickets WHERE paid IS NOT NULL AND retailer = " +
                    who);
        EXPECT_EQ(test::sqlNumber(db, "SELECT points FROM balances WHERE retailer = " + who),
                  kOpening - stakes + wins)
            << "opening - stakes + wins";
    }
}

}  // namespace
}  // namespace dd::backoffice
