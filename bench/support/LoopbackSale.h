#pragma once

// What the Bet OK benchmarks share: a terminal core against the real back office on loopback,
// driven as the front end drives it, and the bare work of a sale that it is measured against.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "platform/ClockFile.h"
#include "platform/CurlHttpClient.h"
#include "platform/FileClock.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/ProcessLauncher.h"
#include "server/LoginClient.h"
#include "shell/AppContext.h"
#include "support/ChildProcess.h"
#include "support/Fakes.h"
#include "support/SocketPollLoop.h"
#include "support/TempFolder.h"

namespace dd::bench {

using namespace std::chrono_literals;

// One of the two sales a Bet OK benchmark compares: `prepare` is untimed (opening the screen,
// laying the bet), `sell` is the sale itself. Each returns false once it has stopped the
// benchmark with an error.
struct Sale {
    std::function<bool(benchmark::State&)> prepare = [](benchmark::State&) { return true; };
    std::function<bool(benchmark::State&)> sell;
};

// The terminal core with the screens `registerScreens` adds, signed in as retailer 7001 of a
// back office of its own (`serve` on SQLite, durable commits, draws always open). As in the
// front end, the client's sockets wake the loop and frames run at 60 Hz of real time. Both
// programs read one clock file that stands still in the middle of a draw: no draw closes
// under a measured sale, whatever the hour the benchmark runs at.
class LoopbackTerminal {
  public:
    explicit LoopbackTerminal(const std::function<void(AppContext&)>& registerScreens)
        : runtime(http),
          prefs(prepare()),
          clockFile(openClock()),
          clock(*clockFile),
          context{runtime, state, prefs,     device, clock,         random,  processes,
                  opener,  print, folders(), {},     ServerBases{}, "bench", DRAWDESK_VERSION} {
        const std::string db = (folder.path() / "bo.sqlite").string();
        test::ChildProcess({DRAWDESK_BACKOFFICE, "agent", "add", "--db", db, "--id", "AG"})
            .waitFor(20s);
        test::ChildProcess({DRAWDESK_BACKOFFICE, "retailer", "add", "--db", db, "--id", "7001",
                            "--agent", "AG", "--balance", "1000000000"},
                           "pw\n")
            .waitFor(20s);
        server = std::make_unique<test::ChildProcess>(
            std::vector<std::string>{DRAWDESK_BACKOFFICE, "serve", "--port", "0", "--db", db,
                                     "--always-open", "--clock-file", clockPath().string()});
        const auto line = server->waitForLine("listening on");
        if (!line) return;
        context.bases = ServerBases::forBackOffice("http://" + line->substr(line->rfind(' ') + 1));
        state.login.logedId = "7001";
        // The sale names the device the session was opened from, as on the terminal.
        state.login.imei = device.deviceId();
        // Signed in through the Card-16 server, as the login screen does.
        state.login.urlFour = context.bases.card16;
        registerScreens(context);
        signIn();
        // Nothing is in flight once signed in: from here on the sockets drive the client.
        watched = http.setSocketWatcher(&loop);
    }
    bool ready() const { return !context.bases.card16.empty() && watched; }

    // Opens `screen` afresh and waits until `opened` says its own opening calls are answered.
    template <typename Condition>
    bool open(const char* screen, Condition opened) {
        runtime.openScreen(screen);
        runtime.applyPendingScreen();
        return until([&] { return opened() && http.inFlight() == 0; });
    }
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
    // Presses Bet OK through `press` and waits for `saved`; a sale that is `refused` or never
    // saves stops the benchmark with the back office's last words.
    template <typename Press, typename Saved, typename Refused>
    bool sell(benchmark::State& bench, Press press, Saved saved, Refused refused) {
        press();
        if (until([&] { return saved() || refused(); }) && saved()) return true;
        const auto& log = server->output();
        std::fprintf(stderr, "%s\n", log.substr(log.size() > 3000 ? log.size() - 3000 : 0).c_str());
        bench.SkipWithError("no ticket saved");
        return false;
    }
    std::string text(const char* node) { return runtime.currentScreen()->require(node).text(); }
    // Bet OK as a sale: `prepare` opens the screen and lays the bet (false: the screen never
    // opened for betting), `press` presses Bet OK; it is saved once `node` reads `saved`,
    // refused once it reads `refused`.
    Sale betOk(std::function<bool()> prepare, std::function<void()> press, const char* node,
               std::string saved, std::string refused) {
        Sale sale;
        sale.prepare = [prepare = std::move(prepare)](benchmark::State& bench) {
            if (prepare()) return true;
            bench.SkipWithError("the screen did not open for betting");
            return false;
        };
        sale.sell = [this, press = std::move(press), node, saved = std::move(saved),
                     refused = std::move(refused)](benchmark::State& bench) {
            return sell(
                bench, press, [&] { return text(node) == saved; },
                [&] { return text(node) == refused; });
        };
        return sale;
    }

    test::TempFolder folder;
    CurlHttpClient http;
    test::SocketPollLoop loop;
    Runtime runtime;
    Preferences prefs;
    test::FakeDevice device;
    std::unique_ptr<ClockFile> clockFile;
    FileClock clock;
    test::SequenceRandom random;
    ProcessLauncher processes;
    test::RecordingFileOpener opener;
    PrintCommand print{"true"};
    AppState state;
    AppContext context;
    std::unique_ptr<test::ChildProcess> server;

  private:
    static constexpr std::chrono::microseconds kFrame{16667};

    std::filesystem::path prepare() {
        std::filesystem::create_directories(folder.path() / "p");
        return folder.path() / "p" / "prefs.sqlite";
    }
    std::filesystem::path clockPath() const { return folder.path() / "clock"; }
    // Half way into a five-minute draw (the lotteries' and Card-16's period) of this hour:
    // every screen has minutes of betting left.
    std::unique_ptr<ClockFile> openClock() {
        using namespace std::chrono;
        const auto now = floor<hours>(system_clock::now()) + minutes(2) + seconds(30);
        std::string error;
        auto file = ClockFile::open(clockPath(), now, error);
        if (!file) throw std::runtime_error("the benchmark's clock file: " + error);
        return file;
    }
    Folders folders() {
        return Folders{folder.path() / "p", folder.path(), folder.path() / "desk"};
    }
    void signIn() {
        Task<> task = [](LoopbackTerminal& self) -> Task<> {
            co_await callServer<LoginClientReply>(
                self.context.server, loginClientRequest(self.state.login, "7001", "pw"),
                FailurePolicy::LogOnly);
            self.signedIn = true;
        }(*this);
        runtime.processTasks().spawn(std::move(task));
        until([this] { return signedIn; });
    }

    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point nextFrame = lastFrame;
    bool watched = false;
    bool signedIn = false;
};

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
    AnsweringServer(const AnsweringServer&) = delete;
    AnsweringServer& operator=(const AnsweringServer&) = delete;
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

// The bare work of one sale: two keep-alive round trips on loopback to a server that only
// answers, one durable SQLite commit (WAL, synchronous=FULL), and the ticket document that
// `writeDocument` writes into the folder given for the ticket number given (or its error).
class BareSale {
  public:
    using DocumentWriter = std::function<std::optional<std::string>(
        const std::filesystem::path& folder, const std::string& number)>;

    explicit BareSale(DocumentWriter writeDocument) : writeDocument_(std::move(writeDocument)) {
        connection_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(connection_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(server_.port());
        ::connect(connection_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        sqlite3_open((folder_.path() / "bare.sqlite").c_str(), &db_);
        sqlite3_exec(db_,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE tickets "
                     "(number TEXT PRIMARY KEY, retailer TEXT, bets TEXT, stake INTEGER)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_, "INSERT INTO tickets VALUES (?1, '7001', '0:10,', 10)", -1,
                           &insert_, nullptr);
    }
    BareSale(const BareSale&) = delete;
    BareSale& operator=(const BareSale&) = delete;
    ~BareSale() {
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
        ::close(connection_);
    }

    // One sale; on failure stops the benchmark and returns false.
    bool sell(benchmark::State& bench) {
        const std::string number = std::to_string(++sale_);
        if (!roundTrip() || !roundTrip()) {
            bench.SkipWithError("the loopback server stopped answering");
            return false;
        }
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_text(insert_, 1, number.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert_);
        sqlite3_reset(insert_);
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (auto error = writeDocument_(folder_.path(), number)) {
            bench.SkipWithError(error->c_str());
            return false;
        }
        return true;
    }

  private:
    bool roundTrip() {
        static const std::string request =
            "GET /card16/Home/SaveTicket_Generatenew2/?username=7001 HTTP/1.1\r\n"
            "Host: 127.0.0.1\r\n\r\n";
        if (::write(connection_, request.data(), request.size()) < 0) return false;
        char buffer[512];
        std::string reply;
        while (reply.find("{}") == std::string::npos) {
            const ssize_t n = ::read(connection_, buffer, sizeof buffer);
            if (n <= 0) return false;
            reply.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    DocumentWriter writeDocument_;
    test::TempFolder folder_;
    AnsweringServer server_;
    int connection_ = -1;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    long long sale_ = 100000000000LL;
};

// Runs `timed` as the benchmark's measured work and `other` beside it, both in every iteration,
// the one first that went second the time before, so that both meet the machine in the same
// state (the disk's, the file system's after many files) however it drifts during a run. Both
// are also clocked here: the counters give the mean of each, Bet OK's and the bare work's, and
// their ratio `vs_bare`, from the same minutes.
inline void runPaired(benchmark::State& bench, const Sale& timed, const Sale& other,
                      bool timedIsBetOk) {
    using Clock = std::chrono::steady_clock;
    Clock::duration timedTotal{}, otherTotal{};
    const auto clocked = [&](const Sale& sale, Clock::duration& total) {
        const auto start = Clock::now();
        const bool sold = sale.sell(bench);
        total += Clock::now() - start;
        return sold;
    };
    bool otherFirst = false;
    std::int64_t sales = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        if (otherFirst && (!other.prepare(bench) || !clocked(other, otherTotal))) return;
        if (!timed.prepare(bench)) return;
        bench.ResumeTiming();
        if (!clocked(timed, timedTotal)) return;
        bench.PauseTiming();
        if (!otherFirst && (!other.prepare(bench) || !clocked(other, otherTotal))) return;
        bench.ResumeTiming();
        otherFirst = !otherFirst;
        ++sales;
    }
    if (sales == 0) return;
    const auto ms = [&](Clock::duration total) {
        return std::chrono::duration<double, std::milli>(total).count() /
               static_cast<double>(sales);
    };
    const double betOk = ms(timedIsBetOk ? timedTotal : otherTotal);
    const double bare = ms(timedIsBetOk ? otherTotal : timedTotal);
    bench.counters["betok_ms"] = betOk;
    bench.counters["bare_ms"] = bare;
    bench.counters["vs_bare"] = betOk / bare;
}

// The benchmark of one of the two sales of `Sales` (made from `args`, with its `betOk` and
// `bare` sales), the other run beside it.
template <typename Sales, typename... Args>
void measureSale(benchmark::State& bench, bool timeBetOk, Args&&... args) {
    Log::setEchoToStderr(true);
    Sales sales(std::forward<Args>(args)...);
    if (!sales.ready()) {
        bench.SkipWithError("the back office did not start, or its client could not be watched");
        return;
    }
    if (timeBetOk) {
        runPaired(bench, sales.betOk, sales.bare, true);
    } else {
        runPaired(bench, sales.bare, sales.betOk, false);
    }
}

}  // namespace dd::bench
