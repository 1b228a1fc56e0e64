// From the Bet OK press to "Ticket Saved" on the Card-16 screen: the ticket-number call, the
// save call with its durable commit and the ticket document, against the real back office on
// loopback, durable commits on. The screen is opened afresh (untimed) before each ticket. As in
// the front end, the client's sockets wake the loop and frames run at 60 Hz of real time.
// Beside it, the same work done bare, its anchor: two keep-alive round trips on loopback to a
// server that only answers, one durable SQLite commit, and the same ticket document's file.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "chipboard/ChipboardScreens.h"
#include "chipboard/mainLogicATwo.h"
#include "documents/TicketCode.h"
#include "documents/TicketLayout.h"
#include "platform/CurlHttpClient.h"
#include "platform/Log.h"
#include "platform/PdfWriter.h"
#include "platform/Preferences.h"
#include "platform/ProcessLauncher.h"
#include "server/LoginClient.h"
#include "support/ChildProcess.h"
#include "support/Fakes.h"
#include "support/SocketPollLoop.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

using namespace std::chrono_literals;

class LoopbackCard16 {
  public:
    LoopbackCard16()
        : runtime(http), prefs(prepare()), context{runtime,   state,
                                                   prefs,     device,
                                                   clock,     random,
                                                   processes, opener,
                                                   print,     folders(),
                                                   {},        ServerBases{},
                                                   "bench",   DRAWDESK_VERSION} {
        const std::string db = (folder.path() / "bo.sqlite").string();
        test::ChildProcess({DRAWDESK_BACKOFFICE, "agent", "add", "--db", db, "--id", "AG"})
            .waitFor(20s);
        test::ChildProcess({DRAWDESK_BACKOFFICE, "retailer", "add", "--db", db, "--id", "7001",
                            "--agent", "AG", "--balance", "1000000000"},
                           "pw\n")
            .waitFor(20s);
        server = std::make_unique<test::ChildProcess>(std::vector<std::string>{
            DRAWDESK_BACKOFFICE, "serve", "--port", "0", "--db", db, "--always-open"});
        const auto line = server->waitForLine("listening on");
        if (!line) return;
        context.bases = ServerBases::forBackOffice("http://" + line->substr(line->rfind(' ') + 1));
        state.login.logedId = "7001";
        // The sale names the device the session was opened from, as on the terminal.
        state.login.imei = device.deviceId();
        state.login.urlFour = context.bases.card16;
        registerChipboardScreens(context);
        signIn();
        // Nothing is in flight once signed in: from here on the sockets drive the client.
        watched = http.setSocketWatcher(&loop);
    }
    bool ready() const { return !context.bases.card16.empty() && watched; }

    void signIn() {
        Task<> task = [](LoopbackCard16& self) -> Task<> {
            co_await callServer<LoginClientReply>(
                self.context.server, loginClientRequest(self.state.login, "7001", "pw"),
                FailurePolicy::LogOnly);
            self.signedIn = true;
        }(*this);
        runtime.processTasks().spawn(std::move(task));
        until([this] { return signedIn; });
    }
    void openGame() {
        runtime.openScreen("Card16");
        runtime.applyPendingScreen();
        // Bet OK comes long after the screen's own calls have been answered.
        until([this] { return !game().firstFrame && http.inFlight() == 0; });
    }
    mainLogicATwo& game() { return static_cast<mainLogicATwo&>(*runtime.currentScreen()); }
    // Runs the loop as the front end does: replies are handed over as their sockets wake it,
    // a frame runs every 1/60 s.
    template <typename Condition>
    bool until(Condition done) {
        using Clock = std::chrono::steady_clock;
        const auto giveUp = Clock::now() + 20s;
        while (!done() && Clock::now() < giveUp) {
            const auto now = Clock::now();
            if (now >= nextFrame) {
                runtime.tick(std::chrono::duration<double>(now - lastFrame).count());
                lastFrame = now;
                nextFrame = now + kFrame;
                continue;
            }
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextFrame - now);
            loop.runOnce(http, static_cast<int>(wait.count()));
            runtime.deliverHttpReplies();
        }
        return done();
    }
    std::filesystem::path prepare() {
        std::filesystem::create_directories(folder.path() / "p");
        return folder.path() / "p" / "prefs.sqlite";
    }
    Folders folders() {
        return Folders{folder.path() / "p", folder.path(), folder.path() / "desk"};
    }

    static constexpr std::chrono::microseconds kFrame{16667};

    test::TempFolder folder;
    CurlHttpClient http;
    test::SocketPollLoop loop;
    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point nextFrame = lastFrame;
    bool watched = false;
    Runtime runtime;
    Preferences prefs;
    test::FakeDevice device;
    test::FixedClock clock;
    test::SequenceRandom random;
    ProcessLauncher processes;
    test::RecordingFileOpener opener;
    PrintCommand print{"true"};
    AppState state;
    AppContext context;
    std::unique_ptr<test::ChildProcess> server;
    bool signedIn = false;
};

void BM_BetOkToTicketSaved(benchmark::State& bench) {
    Log::setEchoToStderr(true);
    LoopbackCard16 terminal;
    if (!terminal.ready()) {
        bench.SkipWithError("the back office did not start, or its client could not be watched");
        return;
    }
    for (auto _ : bench) {
        bench.PauseTiming();
        terminal.state.mainMoney = 1000000;
        terminal.openGame();
        // The retailer holds a ticket on this draw after the first round, which blocks the
        // board on screen: lay the chip and press Bet OK through the handlers instead.
        terminal.game().board().cancelbetClear();
        terminal.game().board().selectChipValue(10);
        terminal.game().board().layChip(0);
        bench.ResumeTiming();
        terminal.game().showList();
        if (!terminal.until([&] {
                return terminal.runtime.currentScreen()->require("lastTransaction").text() ==
                       "Ticket Saved";
            })) {
            const auto& log = terminal.server->output();
            std::fprintf(stderr, "%s\n",
                         log.substr(log.size() > 3000 ? log.size() - 3000 : 0).c_str());
            bench.SkipWithError("no ticket saved");
            return;
        }
    }
}
BENCHMARK(BM_BetOkToTicketSaved)->Unit(benchmark::kMillisecond)->MinTime(2);

// A loopback server that answers every request read with one small fixed reply, keep-alive.
class AnsweringServer {
  public:
    AnsweringServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~AnsweringServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    unsigned short port() const { return port_; }

  private:
    void serve() {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        const std::string reply =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
        char buffer[8192];
        std::string request;
        for (ssize_t n; (n = ::read(client, buffer, sizeof buffer)) > 0;) {
            request.append(buffer, static_cast<std::size_t>(n));
            // Each request here has no body: it ends with its headers.
            for (std::size_t end; (end = request.find("\r\n\r\n")) != std::string::npos;) {
                request.erase(0, end + 4);
                if (::write(client, reply.data(), reply.size()) < 0) break;
            }
        }
        ::close(client);
    }

    int listener_ = -1;
    unsigned short port_ = 0;
    std::thread thread_;
};

void BM_BareWorkOfASale(benchmark::State& bench) {
    test::TempFolder folder;
    AnsweringServer server;
    const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(server.port());
    ::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const auto roundTrip = [&](const std::string& request) {
        if (::write(connection, request.data(), request.size()) < 0) return false;
        char buffer[512];
        std::string reply;
        while (reply.find("{}") == std::string::npos) {
            const ssize_t n = ::read(connection, buffer, sizeof buffer);
            if (n <= 0) return false;
            reply.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    };
    sqlite3* db = nullptr;
    sqlite3_open((folder.path() / "bare.sqlite").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE tickets "
                 "(number TEXT PRIMARY KEY, retailer TEXT, bets TEXT, stake INTEGER)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tickets VALUES (?1, '7001', '0:10,', 10)", -1, &insert,
                       nullptr);
    TicketSource ticket;
    ticket.dateValue5 = {2026, 12, 23, 15, 5, 0, 0};
    ticket.betMoneyTarget = 10;
    ticket.nextDrawText = "03:05 PM";
    ticket.all.push_back({"JS", 10});
    const DateTime now{2026, 12, 23, 15, 4, 7, 0};
    const std::string get =
        "GET /card16/Home/SaveTicket_Generatenew2/?username=7001 HTTP/1.1\r\n"
        "Host: 127.0.0.1\r\n\r\n";
    long long sale = 100000000000LL;
    for (auto _ : bench) {
        const std::string number = std::to_string(++sale);
        ticket.ticketNumprint = number;
        if (!roundTrip(get) || !roundTrip(get)) {
            bench.SkipWithError("the loopback server stopped answering");
            break;
        }
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_text(insert, 1, number.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        PdfWriter writer(TicketLayout::card16().page);
        for (auto& block : TicketLayout::card16().document(ticket, "7001", now).blocks) {
            writer.add(std::move(block));
        }
        TicketCode::place(writer, number, TicketLayout::card16().codeIndent);
        if (auto error = writer.save(folder.path() / *TicketLayout::card16().fileName(ticket))) {
            bench.SkipWithError(error->c_str());
            break;
        }
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    ::close(connection);
}
BENCHMARK(BM_BareWorkOfASale)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace dd

BENCHMARK_MAIN();
