#include "backoffice/storage/StorageFaults.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "ManualClock.h"
#include "SqlProbe.h"
#include "TestHttpClient.h"
#include "TestInstants.h"
#include "backoffice/app/BackOffice.h"
#include "backoffice/core/PasswordHasher.h"
#include "backoffice/storage/PgStorage.h"
#include "backoffice/storage/SqlStorage.h"
#include "backoffice/storage/SqliteSchema.h"
#include "backoffice/storage/StorageError.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

using nlohmann::json;
using std::chrono::seconds;
using test::TestHttpClient;

using test::kForm;
using test::kStart;
constexpr auto kQuickly = std::chrono::milliseconds(1000);

// What the disk under the database does, switched by the test while the server runs.
enum class Fault { None, Full, ReadOnly, Gone };

// A real SQLite connection whose disk the test can fill, make read-only or take away: full is
// SQLite's own page limit at the file's present size, read-only its query-only mode, so the
// errors, rollbacks and recoveries are SQLite's. Gone fails every call, as a lost server does.
class FaultySqlite final : public SqlConnection {
  public:
    FaultySqlite(const std::string& path, SqliteConnection::Mode mode,
                 const std::atomic<Fault>& fault)
        : real_(path, mode), fault_(fault) {}

    void exec(const char* sql) override {
        follow();
        real_.exec(sql);
    }
    SqlStatement prepare(std::string_view sql) override {
        follow();
        return real_.prepare(sql);
    }
    void begin(TransactionKind kind) override {
        follow();
        real_.begin(kind);
    }
    void end(bool commit) override { real_.end(commit); }

  private:
    void follow() {
        const Fault wanted = fault_.load();
        if (wanted == Fault::Gone) throw StorageError("server closed the connection unexpectedly");
        if (wanted == applied_) return;
        real_.exec(wanted == Fault::Full ? "PRAGMA max_page_count = 1"
                                         : "PRAGMA max_page_count = 1073741823");
        real_.exec(wanted == Fault::ReadOnly ? "PRAGMA query_only = 1" : "PRAGMA query_only = 0");
        applied_ = wanted;
    }

    SqliteConnection real_;
    const std::atomic<Fault>& fault_;
    Fault applied_ = Fault::None;
};

// A back office serving retailer 1001 (signed in, 10,000 points) over the storage given.
class FaultsFixture : public ::testing::Test {
  protected:
    void serve(Storage& storage) {
        storage.addAgent("AG7");
        ASSERT_EQ(storage.addRetailer({"1001", "AG7", hasher.hash("pw"), 10000}),
                  Storage::AddOutcome::Added);
        settings.hashCost = PasswordHasher::minimum();
        settings.zone = TimeZone::fixed(seconds(0));
        settings.openingHours.alwaysOpen = true;
        settings.http.ioThreads = 2;
        settings.http.workerThreads = 4;
        backOffice = std::make_unique<BackOffice>(storage, clock, settings, accessLog);
        backOffice->start();
        client = std::make_unique<TestHttpClient>(backOffice->port());
        client->get(TestHttpClient::signInTarget("card16", "1001", "pw", "IMEI-1"));
    }

    void TearDown() override {
        client.reset();
        backOffice.reset();
    }

    // The log is written by the server's threads: read once they have stopped.
    std::string stoppedLog() {
        client.reset();
        backOffice->stop();
        return accessLog.str();
    }

    static std::ptrdiff_t count(const std::string& text, const std::string& what) {
        std::ptrdiff_t found = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++found;
        }
        return found;
    }

    json get(const std::string& target) {
        return json::parse(client->get("/card16/Home/" + target).body);
    }

    std::string newNumber() {
        const json rows = get("SaveTicket_Generatenew2/?username=1001&usercode=1001")
            ["SaveTicket_Generatenew2_result"];
        return rows.empty() ? std::string() : rows[0]["Ticket_Number"].get<std::string>();
    }

    // A sale of one point on the jack of spades in the open draw.
    std::string saleForm(const std::string& number) {
        const json open = get("Fun_sp_last5result_Mobile/?RETAILERID=1001")["api_result"][0];
        std::string qty = "1,";
        for (int cell = 1; cell < 16; ++cell) qty += "0,";
        std::string ones;
        for (int cell = 0; cell < 16; ++cell) ones += "1,";
        const std::string cells = "JS,JH,JD,JC,QS,QH,QD,QC,KS,KH,KD,KC,AS,AH,AD,AC,";
        return "drawtime=" + TestHttpClient::encode(open["CURRENTDRAWTIME"].get<std::string>()) +
               "&drawid=" + open["CURRENTDRAWID"].get<std::string>() +
               "&retailerid=1001&ticketnumber=" + number +
               "&totalqty=1&totalpoints=1&number=" + TestHttpClient::encode(cells) +
               "&qty=" + TestHttpClient::encode(qty) + "&point=" + TestHttpClient::encode(ones) +
               "&numbers1=" + TestHttpClient::encode(cells) +
               "&setnames=" + TestHttpClient::encode(ones) + "&IMEIno=IMEI-1";
    }

    // The save reply's body.
    std::string save(const std::string& form) {
        const auto response = client->post("/card16/Home/SaveTicket_advance10/", kForm, form);
        EXPECT_EQ(response.status, 200u);
        return response.body;
    }

    // The balance the balance call answers; -1 for its refusal.
    std::int64_t balance() {
        const json rows = json::parse(
            client->get(TestHttpClient::balanceTarget("card16", "1001")).body)["api_result"];
        return rows.empty() ? -1 : rows[0]["BALANCE_POINTS"].get<std::int64_t>();
    }

    test::ManualClock clock{Clock::TimePoint(seconds(kStart))};
    PasswordHasher hasher{PasswordHasher::minimum()};
    BackOfficeSettings settings;
    std::ostringstream accessLog;
    std::unique_ptr<BackOffice> backOffice;
    std::unique_ptr<TestHttpClient> client;
};

class StorageFaultsTest : public FaultsFixture {
  protected:
    void SetUp() override { serve(storage); }

    std::int64_t number(const std::string& sql) { return test::sqlNumber(path, sql); }

    dd::test::TempFolder dir;
    std::string path = dir.file("bo.db");
    std::atomic<Fault> fault{Fault::None};
    SqlStorage storage{
        std::make_unique<FaultySqlite>(path, SqliteConnection::Mode::CreateIfMissing, fault),
        [this] {
            return std::make_unique<FaultySqlite>(path, SqliteConnection::Mode::MustExist, fault);
        },
        sqliteSchema(), SqlStorage::Records::CreateIfMissing, clock};
};

constexpr const char* kRefusedSave = R"({"api_result":[{"Balance":0,"Status":"False"}]})";

// With the database gone, every endpoint answers at once what it answers a retailer it does not
// know on a healthy database (its refusal form), never a server error; the cause is logged once.
TEST_F(StorageFaultsTest, EveryCallAnswersItsRefusalWhileTheDatabaseIsGone) {
    const std::string params =
        "username=9999&usercode=9999&RETAILERID=9999&retailerid=9999&PlayerID=9999&password=x"
        "&IMEIno=d&mobiledesc=1&TICKETNUMBER=1&drawid=1&amount=1&DRAWDATE1=2099-01-01"
        "&fromdate=2099-01-01&todate=2099-01-02&oldpassword=x&newpassword=y&points=1&pin=1"
        "&retailer=9999&winval=1&ticketnumber=1&type=credit";
    const auto call = [&](const Router::Endpoint& endpoint) {
        return endpoint.method == Router::Method::Post ? client->post(endpoint.path, kForm, params)
                                                       : client->get(endpoint.path + "?" + params);
    };
    const auto endpoints = backOffice->router().endpoints();
    std::vector<std::string> healthy;
    for (const auto& endpoint : endpoints) healthy.push_back(call(endpoint).body);

    fault = Fault::Gone;
    for (std::size_t i = 0; i < endpoints.size(); ++i) {
        SCOPED_TRACE(endpoints[i].path);
        const auto started = std::chrono::steady_clock::now();
        const auto refused = call(endpoints[i]);
        EXPECT_LT(std::chrono::steady_clock::now() - started, kQuickly);
        EXPECT_EQ(refused.status, 200u);
        EXPECT_EQ(refused.body, healthy[i]);
    }
    const std::string log = stoppedLog();
    EXPECT_EQ(count(log, "database failing"), 1) << log;
    EXPECT_EQ(count(log, "server closed the connection unexpectedly"), 1) << log;
}

// A disk that takes no more writes refuses sales (in the save's refusal form), stores nothing
// of a refused one, goes on answering reads, and takes sales again once it has room, without a
// restart.
TEST_F(StorageFaultsTest, FullOrReadOnlyDiskRefusesSalesWholeServesReadsAndRecovers) {
    for (const Fault broken : {Fault::Full, Fault::ReadOnly}) {
        SCOPED_TRACE(broken == Fault::Full ? "full" : "read-only");
        const std::string issued = newNumber();
        ASSERT_FALSE(issued.empty());
        fault = broken;
        // A full disk still has room in its last pages: sales go on until one needs a new page.
        // Then the sale, or the ticket number before it, is refused in its own form.
        int accepted = 0;
        bool refused = false;
        for (int sale = 0; sale < 400 && !refused; ++sale) {
            const auto started = std::chrono::steady_clock::now();
            const std::string number = sale == 0 ? issued : newNumber();
            const std::string reply = number.empty() ? kRefusedSave : save(saleForm(number));
            EXPECT_LT(std::chrono::steady_clock::now() - started, kQuickly);
            refused = reply == kRefusedSave;
            if (!refused) {
                EXPECT_NE(reply.find(R"("Status":"True")"), std::string::npos) << reply;
                ++accepted;
            }
        }
        EXPECT_TRUE(refused);
        if (broken == Fault::ReadOnly) {
            EXPECT_EQ(accepted, 0);
        }
        // Nothing half-written: every stored ticket is paid for once, no ledger line without one.
        const std::int64_t tickets = number("SELECT COUNT(*) FROM tickets");
        EXPECT_EQ(number("SELECT COUNT(*) FROM ledger WHERE amount < 0"), tickets);
        EXPECT_EQ(number("SELECT points FROM balances WHERE retailer = '1001'"), 10000 - tickets);
        EXPECT_EQ(balance(), 10000 - tickets);

        fault = Fault::None;
        EXPECT_NE(save(saleForm(newNumber())).find(R"("Status":"True")"), std::string::npos);
        EXPECT_EQ(number("SELECT COUNT(*) FROM tickets"), tickets + 1);
    }
    const std::string log = stoppedLog();
    EXPECT_EQ(count(log, "database failing"), 2) << log;
    EXPECT_EQ(count(log, "database takes writes again"), 2) << log;
}

// Another process holding the write lock past the busy time-out: the sale is refused in its
// form, reads are answered meanwhile, and the sale after the lock is gone goes through.
TEST_F(StorageFaultsTest, ALockHeldPastTheBusyTimeOutRefusesTheSaleOnly) {
    const std::string number = newNumber();
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(save(saleForm(number)), kRefusedSave);
    EXPECT_EQ(balance(), 10000);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_NE(save(saleForm(number)).find(R"("Status":"True")"), std::string::npos);
    const std::string log = stoppedLog();
    EXPECT_EQ(count(log, "database failing"), 1) << log;
    EXPECT_EQ(count(log, "database is locked"), 1) << log;
}

// A PostgreSQL cluster of its own (the shared one serves other tests meanwhile), stopped and
// started again under the running back office.
class PgServerGoneTest : public FaultsFixture {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/ddpg-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        cluster_ = folder;
        const std::string uri = cluster("start");
        ASSERT_FALSE(uri.empty());
        storage = std::make_unique<PgStorage>(uri, clock);
        serve(*storage);
    }
    void TearDown() override {
        FaultsFixture::TearDown();
        storage.reset();
        cluster("stop");
    }

    // Runs the cluster script; its output's first line.
    std::string cluster(const char* command) {
        const std::string line = std::string("bash ") + DRAWDESK_PG_CLUSTER_SCRIPT + " " + command +
                                 " " + cluster_ + " 2>&1";
        std::string output;
        if (FILE* pipe = ::popen(line.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
            ::pclose(pipe);
        }
        return output.substr(0, output.find('\n'));
    }

    std::string cluster_;
    std::unique_ptr<PgStorage> storage;
};

TEST_F(PgServerGoneTest, CallsAreRefusedWhileTheServerIsDownAndServedOnceItIsBack) {
    const std::string sale = saleForm(newNumber());
    ASSERT_EQ(balance(), 10000);
    cluster("down");
    // A poll answered from memory stays right until the change listener hears that the server
    // went away; from then on every call goes to the database and is refused.
    const auto heard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (balance() != -1 && std::chrono::steady_clock::now() < heard) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (int call = 0; call < 3; ++call) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(balance(), -1);
        EXPECT_EQ(save(sale), kRefusedSave);
        EXPECT_EQ(newNumber(), "");
        EXPECT_LT(std::chrono::steady_clock::now() - started, kQuickly);
    }
    cluster("up");
    EXPECT_EQ(balance(), 10000);
    EXPECT_NE(save(sale).find(R"("Status":"True")"), std::string::npos);
    EXPECT_EQ(balance(), 9999);
    const std::string log = stoppedLog();
    EXPECT_EQ(count(log, "database failing"), 1) << log;
    EXPECT_EQ(count(log, "database takes writes again"), 1) << log;
}

TEST(StorageFaultsReport, TellsTheStartAndTheEndOfAnOutageOnce) {
    StorageFaults faults;
    std::vector<std::string> lines;
    faults.reportTo([&](std::string_view line) { lines.emplace_back(line); });
    faults.committed();
    for (int call = 0; call < 5; ++call) faults.failed("disk I/O error " + std::to_string(call));
    faults.committed();
    faults.committed();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("disk I/O error 0"), std::string::npos);
    EXPECT_NE(lines[1].find("after 5 failed calls"), std::string::npos);
}

}  // namespace
}  // namespace dd::backoffice
