/*
 * Runs the built back office as a child process and tests it from outside: over HTTP, through its
 * standard output and log files, with signals, and through the database it shares with the test. A
 * test starts the program on port 0, reads the port it chose from the ready line, sends requests
 * and then stops it. Lines of standard output are consumed as they are read, so they must be
 * awaited in the order they are printed. Log lines, metrics and draw closings come a moment after
 * the event that causes them, so the tests poll for them up to a time limit. The last two tests
 * run two servers on one database.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestDatabase.h"
#include "TestHttpClient.h"
#include "backoffice/core/PasswordHasher.h"
#include "backoffice/core/SystemClock.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

// POSIX leaves this declaration to the program; it is handed to posix_spawn so that the child
// inherits the test's environment.
extern char** environ;

namespace dd::backoffice {
namespace {

// The built program, started as a script would start it: standard output on a pipe, the access
// log in a file.
class ServedBinary {
  public:
    // Starts the program at once and throws std::runtime_error when the pipe or the process cannot
    // be created. A started process may still fail on its own, which shows later as a missing
    // ready line.
    ServedBinary(const std::vector<std::string>& args, const std::string& errFile) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These actions run in the child: the pipe's write end becomes its standard output, and
        // the read end, which belongs to the test, is closed there.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The pointers borrow the strings of args, which outlive the posix_spawn call. The list
        // must end with a null pointer.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(DRAWDESK_BACKOFFICE_BINARY));
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const int rc =
            posix_spawn(&pid_, DRAWDESK_BACKOFFICE_BINARY, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The test's copy of the write end has to go, or read would not report end of file after
        // the child exits and readUntil would run to its limit.
        close(fds[1]);
        out_ = fds[0];
        if (rc != 0) throw std::runtime_error("cannot start " DRAWDESK_BACKOFFICE_BINARY);
    }

    // Kills and reaps a child that is still running, so a failed assertion leaves no server or
    // zombie behind. After terminate, pid_ is -1 and just the pipe is closed.
    ~ServedBinary() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }

    // Reads standard output until a line matches; gives up when the program ends or after a
    // generous safety limit, so that a broken program fails the test instead of hanging it.
    bool readUntil(const std::regex& pattern, std::smatch& match) {
        // A silent round waits up to 100 ms, so 600 of them make about a minute.
        for (int waited = 0; waited < 600; ++waited) {
            std::size_t end;
            // One read can bring several lines or part of one. Whole lines are taken off the front
            // and the rest waits in pending_ for the next read or the next call.
            while ((end = pending_.find('\n')) != std::string::npos) {
                lines_ = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                seen_ += lines_ + "\n";
                if (std::regex_search(lines_, match, pattern)) return true;
            }
            pollfd fd{out_, POLLIN, 0};
            if (poll(&fd, 1, 100) <= 0) continue;
            char buffer[512];
            const ssize_t n = read(out_, buffer, sizeof buffer);
            // Zero means end of file: the child has closed its output, normally by exiting.
            if (n <= 0) return false;
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
        return false;
    }

    // Asks for an orderly stop and waits, without a time limit, for the process to end. Returns
    // its exit code, or -1 when a signal ended it.
    int terminate() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        // The process is reaped and its number may be reused, so the destructor must not signal it
        // again.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& seen() const { return seen_; }
    pid_t pid() const { return pid_; }

    // Reads standard output up to the ready line and returns the port.
    unsigned short port() {
        std::smatch listening;
        if (!readUntil(std::regex("^listening on 127\\.0\\.0\\.1:(\\d+)$"), listening)) return 0;
        return static_cast<unsigned short>(std::stoi(listening[1].str()));
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
    // The line last examined. A std::smatch points into the string it searched, so this has to
    // outlive readUntil; a match is good until the next call changes it.
    std::string lines_;
    // The lines taken so far, shown in failure messages.
    std::string seen_;
};

TEST(ServeBinaryTest, DemoServerSignsInWithThePrintedPasswordAndStopsOnSigterm) {
    dd::test::TempFolder dir;
    const std::string errFile = dir.file("stderr.txt");
    // With port 0 the system picks a free port, so tests can run side by side; the program prints
    // the one it got.
    ServedBinary served(
        {"serve", "--port", "0", "--db", dir.file("demo.db"), "--demo", "--app-version", "9.9.9"},
        errFile);
    std::smatch demo;
    ASSERT_TRUE(served.readUntil(std::regex("^demo retailer: 1001 password: (\\S+)$"), demo))
        << served.seen();
    // Copied out now, because the next readUntil overwrites the line that the match points into.
    const std::string password = demo[1].str();
    std::smatch listening;
    ASSERT_TRUE(served.readUntil(std::regex("^listening on 127\\.0\\.0\\.1:(\\d+)$"), listening))
        << served.seen();
    const auto port = static_cast<unsigned short>(std::stoi(listening[1].str()));

    {
        test::TestHttpClient client(port);
        const auto signIn =
            client.get(test::TestHttpClient::signInTarget("card16", "1001", password));
        const auto row = nlohmann::json::parse(signIn.body)["LoginClient_Result"][0];
        EXPECT_EQ(row["Status"], true);
        EXPECT_EQ(row["version"], "9.9.9");
        EXPECT_EQ(client.get(test::TestHttpClient::balanceTarget("hockey", "1001")).body,
                  R"([{"BALANCE_POINTS":10000}])");
    }

    EXPECT_EQ(served.terminate(), 0);
    // The process has ended by now, so its error output is complete. The request must be logged by
    // its path, without the query that carried the password.
    std::ifstream err(errFile);
    const std::string log((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("GET /card16/Home/LoginClient/ 200"), std::string::npos) << log;
    EXPECT_EQ(log.find(password), std::string::npos) << log;
}

// Defined further down, but already needed by the next test.
std::string fileText(const std::string& path);

TEST(ServeBinaryTest, TheJsonAccessLogKeepsSecretsOutAndIsReopenedOnSighup) {
    dd::test::TempFolder dir;
    const std::string logFile = dir.file("access.log");
    ServedBinary served(
        {"serve", "--port", "0", "--db", dir.file("log.db"), "--demo", "--log-file", logFile},
        dir.file("stderr.txt"));
    std::smatch demo;
    ASSERT_TRUE(served.readUntil(std::regex("^demo retailer: 1001 password: (\\S+)$"), demo));
    const std::string password = demo[1].str();
    const unsigned short port = served.port();
    ASSERT_NE(port, 0) << served.seen();
    test::TestHttpClient client(port);
    client.get(test::TestHttpClient::signInTarget("card16", "1001", password));
    client.get(test::TestHttpClient::balanceTarget("hockey", "1001"));
    // The value of the session cookie, kept to check that it does not reach the log.
    const std::string cookie = client.cookies().begin()->second;
    // A request's line is written after its reply goes out: rotate once both are in the file.
    for (int attempt = 0; attempt < 200; ++attempt) {
        // The wait is bounded at about two seconds: 200 tries, 10 ms apart.
        const std::string written = fileText(logFile);
        if (std::count(written.begin(), written.end(), '\n') >= 2) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    const std::string rotated = dir.file("access.log.1");
    // Renaming does not disturb a file that is open: the server goes on writing to the renamed one
    // until SIGHUP makes it open logFile again.
    std::filesystem::rename(logFile, rotated);
    kill(served.pid(), SIGHUP);
    // The reopening is done once a request after it lands in the new file (lines are written
    // in batches, a moment after their replies).
    std::string fresh;
    // The signal is handled at some later moment, so early requests may still land in the old
    // file; new ones are sent until the new file has content. The vorla path tells them from the
    // requests before the rotation.
    for (int attempt = 0; attempt < 100 && fresh.empty(); ++attempt) {
        client.get(test::TestHttpClient::balanceTarget("vorla", "1001"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        fresh = fileText(logFile);
    }
    EXPECT_EQ(served.terminate(), 0);

    const std::string before = fileText(rotated);
    // The two requests were made one after the other, so the sign-in is on the first line and the
    // balance on the second.
    std::istringstream lines(before);
    std::string line;
    std::getline(lines, line);
    const auto first = nlohmann::json::parse(line);
    EXPECT_EQ(first["method"], "GET");
    EXPECT_EQ(first["path"], "/card16/Home/LoginClient/");
    EXPECT_EQ(first["status"], 200);
    EXPECT_TRUE(
        std::regex_match(first["time"].get<std::string>(),
                         std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z")));
    EXPECT_TRUE(first["us"].is_number_integer());
    std::getline(lines, line);
    EXPECT_EQ(nlohmann::json::parse(line)["path"], "/hockey/Home/GetSP_GET_POINT_BALANCE/");
    // Besides the two secret values, "username" and "?" show that no query string was written, and
    // "ddsession" that no cookie was.
    for (const std::string& secret :
         {password, cookie, std::string("username"), std::string("?"), std::string("ddsession")}) {
        SCOPED_TRACE(secret);
        EXPECT_EQ((before + fresh).find(secret), std::string::npos) << before << fresh;
    }
    EXPECT_NE(fresh.find("/vorla/Home/GetSP_GET_POINT_BALANCE/"), std::string::npos) << fresh;
}

TEST(ServeBinaryTest, TheAdminListenerServesMetricsInThePrometheusFormat) {
    dd::test::TempFolder dir;
    ServedBinary served(
        {"serve", "--port", "0", "--db", dir.file("metrics.db"), "--demo", "--admin-port", "0"},
        dir.file("stderr.txt"));
    std::smatch admin;
    // The admin line is printed before the ready line, so it must be read first; port() would
    // discard it.
    ASSERT_TRUE(served.readUntil(std::regex("^admin listening on 127\\.0\\.0\\.1:(\\d+)$"), admin))
        << served.seen();
    const auto adminPort = static_cast<unsigned short>(std::stoi(admin[1].str()));
    const unsigned short port = served.port();
    {
        test::TestHttpClient client(port);
        // Each request feeds a different counter: a failed sign-in, which still answers 200, a
        // balance poll without a session, which is refused, and an unregistered endpoint, which is
        // counted as "unknown" and not under the name asked for.
        client.get(test::TestHttpClient::signInTarget("card16", "1001", "not-the-password"));
        client.get(test::TestHttpClient::balanceTarget("hockey", "1001"));
        client.get("/card16/Home/no-such-endpoint/?x=1");
    }
    // The line break after each value is part of the match, so that a count of 1 is not found in
    // 10 or 17.
    const std::vector<std::string> expected = {
        "drawdesk_requests_total{role=\"card16\",endpoint=\"LoginClient\",status=\"200\"} 1\n",
        "drawdesk_requests_total{role=\"hockey\",endpoint=\"GetSP_GET_POINT_BALANCE\",status="
        "\"200\"} 1\n",
        "drawdesk_requests_total{role=\"card16\",endpoint=\"unknown\",status=\"404\"} 1\n",
        "drawdesk_request_seconds_count{role=\"hockey\",endpoint=\"GetSP_GET_POINT_BALANCE\"} 1\n",
        "drawdesk_request_seconds_bucket{role=\"hockey\",endpoint=\"GetSP_GET_POINT_BALANCE\",le="
        "\"+Inf\"} 1\n",
        "# TYPE drawdesk_request_seconds histogram\n",
        "drawdesk_sign_in_failures_total 1\n",
        "drawdesk_sessions_refused_total 1\n",
        "# TYPE drawdesk_open_connections gauge\n",
    };
    // A request is counted once its reply is written, so the last one may reach the page a
    // moment after its client has read the reply.
    const auto hasEveryLine = [&](const std::string& body) {
        return std::all_of(expected.begin(), expected.end(), [&](const std::string& line) {
            return body.find(line) != std::string::npos;
        });
    };
    auto page = test::TestHttpClient(adminPort).get("/metrics");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Leaving on the deadline is not a failure by itself; the checks below then name each line
    // that is absent.
    while (!hasEveryLine(page.body) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        page = test::TestHttpClient(adminPort).get("/metrics");
    }
    EXPECT_EQ(page.status, 200u);
    for (const std::string& line : expected) {
        SCOPED_TRACE(line);
        EXPECT_NE(page.body.find(line), std::string::npos) << page.body;
    }
    EXPECT_EQ(test::TestHttpClient(adminPort).get("/other").status, 404u);
    EXPECT_EQ(served.terminate(), 0);
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// User and system CPU time the process has used so far, in seconds.
double cpuSeconds(pid_t pid) {
    const std::string stat = fileText("/proc/" + std::to_string(pid) + "/stat");
    // The second field is the program's name in parentheses and may contain spaces or parentheses
    // itself, so counting starts after the last one. In "42 (a b) S 1" the offset of 2 lands on S,
    // which is field 3.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    // Fields 3 to 13 come before utime (14) and stime (15).
    for (int i = 3; i <= 13; ++i) fields >> field;
    long user = 0;
    long system = 0;
    fields >> user >> system;
    // The kernel counts in clock ticks: at 100 ticks a second, 120 user and 30 system ticks give
    // 1.5 seconds.
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

TEST(ServeBinaryTest, OutOfDescriptorsTheListenerWaitsQuietlyAndServesOnceTheyAreFree) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' own checks need descriptors (UBSan reads memory through a pipe) and
    // misreport once there are none; the optimised build runs this.
    GTEST_SKIP() << "not under the sanitizers";
#endif
    dd::test::TempFolder dir;
    const std::string errFile = dir.file("stderr.txt");
    ServedBinary served({"serve", "--port", "0", "--db", dir.file("fd.db")}, errFile);
    const unsigned short port = served.port();
    ASSERT_NE(port, 0) << served.seen();
    // As `ulimit -n 256` would have started it.
    const rlimit limit{256, 256};
    // Lowers the limit of the running server alone; the test itself needs more than 400
    // descriptors for its own sockets.
    ASSERT_EQ(prlimit(served.pid(), RLIMIT_NOFILE, &limit, nullptr), 0);

    boost::asio::io_context io;
    const boost::asio::ip::tcp::endpoint server(boost::asio::ip::make_address("127.0.0.1"), port);
    std::vector<boost::asio::ip::tcp::socket> clients;
    // More connections than the server may have descriptors. Connecting succeeds all the same,
    // since the kernel completes the handshake and queues the connection before the server accepts
    // it.
    for (int i = 0; i < 400; ++i) {
        clients.emplace_back(io);
        clients.back().connect(server);
    }
    // Gives the server time to reach its limit, so that the measurement covers the shortage and
    // not the accepting before it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double before = cpuSeconds(served.pid());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // CPU seconds over the two seconds slept: 0.1 s used gives 0.05, the bound. A listener
    // retrying without a pause would come close to 1.
    const double used = (cpuSeconds(served.pid()) - before) / 2;
    EXPECT_LT(used, 0.05) << "share of one core while out of descriptors";

    // Closing the clients lets the server release their descriptors, after which the new
    // connection can be accepted.
    clients.clear();
    test::TestHttpClient client(port);
    EXPECT_EQ(
        client.get("/card16/Home/Fun_GET_sp_searchresult_datewise?DRAWDATE1=2026-12-23").status,
        200u);
    EXPECT_EQ(served.terminate(), 0);
    const std::string log = fileText(errFile);
    std::size_t lines = 0;
    // Counts the messages; stepping on by one character keeps find from returning the same one
    // again.
    for (auto at = log.find("accepting a connection failed: Too many open files");
         at != std::string::npos; at = log.find("accepting a connection failed", at + 1)) {
        ++lines;
    }
    EXPECT_GE(lines, 1u) << log;
    // The shortage lasts for at least the 2.3 seconds slept, which makes about three messages at
    // one a second, with one to spare.
    EXPECT_LE(lines, 4u) << "at most once a second";
}

// Whole seconds since the epoch, the unit in which draws record their closing time.
std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The storage of the test, holding retailer 1001 (password "pw", 1000 points).
std::unique_ptr<Storage> withRetailer(const test::TestDatabase& database, const Clock& clock) {
    auto storage = database.open(clock);
    storage->addAgent("A1");
    storage->addRetailer(
        {"1001", "A1", PasswordHasher(PasswordHasher::minimum()).hash("pw"), 1000});
    return storage;
}

// Two back offices on one database answer the same retailers: a sign-in on one is honoured by
// the other, and when one is killed the other goes on closing every draw, once, and settling
// every ticket.
TEST(ServeBinaryTest, TwoBackOfficesShareSessionsAndTheSurvivorClosesEveryDraw) {
    dd::test::TempFolder dir;
    const test::TestDatabase database(dir);
    const SystemClock clock;
    auto storage = withRetailer(database, clock);
    const std::vector<std::string> args = {"serve",       "--port",         "0", "--db",
                                           database.db(), "--draw-seconds", "2", "--always-open"};
    // Held by pointer so that it can be killed in the middle of the test.
    auto first = std::make_unique<ServedBinary>(args, dir.file("first.txt"));
    ServedBinary second(args, dir.file("second.txt"));
    const unsigned short firstPort = first->port();
    const unsigned short secondPort = second.port();
    ASSERT_NE(firstPort, 0) << first->seen() << fileText(dir.file("first.txt"));
    ASSERT_NE(secondPort, 0) << second.seen() << fileText(dir.file("second.txt"));

    // The session cookie the first one sets is honoured by the second.
    test::TestHttpClient onFirst(firstPort);
    onFirst.get(test::TestHttpClient::signInTarget("card16", "1001", "pw"));
    test::TestHttpClient onSecond(secondPort);
    // The second server has seen no sign-in itself, so it can know this session just through the
    // database.
    onSecond.cookies() = onFirst.cookies();
    const auto balanceTarget = test::TestHttpClient::balanceTarget("card16", "1001");
    EXPECT_EQ(onSecond.get(balanceTarget).body, R"({"api_result":[{"BALANCE_POINTS":1000}]})");

    // Tickets on the draws both servers run, bought while both are up and after one is gone.
    DrawStorage& draws = storage->draws();
    int sold = 0;
    const auto sell = [&] {
        for (int i = 0; i < 3; ++i) {
            // Picks a closing time on the two-second grid, 3 to 4 seconds ahead: at 101, integer
            // division gives (50 + 2) * 2 = 104, and at 100 it gives 104 too.
            const auto open = draws.openDraw("card16", (unixNow() / 2 + 2) * 2);
            const std::string number = "T" + std::to_string(sold);
            database.recordTicketNumber("card16", "1001", number);
            const auto saved = draws.saveTicket(
                {"card16", number, "1001", "dev", open.id, open.closes, {{sold % 16, 10}}, 10}, 0);
            // A failed assertion leaves the lambda and not the test, before sold is raised, so
            // sold counts saved tickets.
            ASSERT_EQ(saved.outcome, DrawStorage::SaveOutcome::Saved);
            ++sold;
            // Three pauses make 2.1 seconds, longer than one draw, so the sales spread over
            // several draws.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
        }
    };
    sell();
    // The destructor sends SIGKILL, so the first server gets no chance to finish or hand over its
    // work.
    first.reset();
    sell();
    // The same formula as in sell, worked out later, so no ticket sold above belongs to a draw
    // that closes after this.
    const std::int64_t lastClose = (unixNow() / 2 + 2) * 2;
    // The survivor closes the last draw once its time has come; on a loaded machine that may
    // take it longer than the draw's own two seconds, so the test waits for it, bounded.
    const std::string unclosed = "SELECT COUNT(*) FROM draws WHERE game = 'card16' AND closes <= " +
                                 std::to_string(lastClose) + " AND result IS NULL";
    const std::string unsettled = "SELECT COUNT(*) FROM tickets WHERE win IS NULL";
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits until two seconds past the last closing in any case, then for as long as something is
    // still open or unsettled, up to giveUp.
    while (unixNow() < lastClose + 2 ||
           ((database.number(unclosed) != 0 || database.number(unsettled) != 0) &&
            std::chrono::steady_clock::now() < giveUp)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    // Six tickets of 10 points leave 940. The winning cells are random, so this also expects that
    // settling a win does not by itself change the balance.
    EXPECT_EQ(onSecond.get(balanceTarget).body,
              R"({"api_result":[{"BALANCE_POINTS":)" + std::to_string(1000 - 10 * sold) + "}]}");
    EXPECT_EQ(database.number(unclosed), 0);
    EXPECT_EQ(database.number(unsettled), 0);
    // One row and one stake entry per sale: nothing was lost or charged twice when the first
    // server died.
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM tickets"), sold);
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM ledger WHERE reason LIKE 'stake ticket %'"),
              sold);
    EXPECT_EQ(storage->balance("1001"), 1000 - 10 * sold);
}

// What one back office answers from memory follows the writes of every other process on the
// database: a sign-in on the other server ends the session it had let in, a credit and a
// disabling by the management command show on the next poll.
TEST(ServeBinaryTest, TwoBackOfficesSeeEachOthersWritesOnTheNextPoll) {
    dd::test::TempFolder dir;
    const test::TestDatabase database(dir);
    const SystemClock clock;
    // The storage is closed again at once; from here on the servers and the management command are
    // the ones writing.
    withRetailer(database, clock);
    const std::vector<std::string> args = {"serve", "--port",      "0",
                                           "--db",  database.db(), "--always-open"};
    ServedBinary first(args, dir.file("first.txt"));
    ServedBinary second(args, dir.file("second.txt"));
    const unsigned short firstPort = first.port();
    const unsigned short secondPort = second.port();
    ASSERT_NE(firstPort, 0);
    ASSERT_NE(secondPort, 0);
    test::TestHttpClient onFirst(firstPort);
    test::TestHttpClient onSecond(secondPort);
    const auto balanceTarget = test::TestHttpClient::balanceTarget("card16", "1001");
    const auto balanceBody = [](int points) {
        return R"({"api_result":[{"BALANCE_POINTS":)" + std::to_string(points) + "}]}";
    };
    // PostgreSQL tells the other server through a notification, which may come a moment
    // after the write's answer; SQLite's readers see the commit at once.
    const auto secondAnswers = [&](const std::string& body) {
        // Polls until the wanted body comes or five seconds pass, and returns the last body, so
        // that a failed comparison shows what was really answered.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::string last;
        while ((last = onSecond.get(balanceTarget).body) != body &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return last;
    };
    // Runs the same program as a separate process and returns its exit code, or -1 when waitFor
    // has none to give within 30 seconds.
    const auto command = [&](std::vector<std::string> words) {
        words.insert(words.begin(), DRAWDESK_BACKOFFICE_BINARY);
        dd::test::ChildProcess child(words);
        return child.waitFor(std::chrono::seconds(30)).value_or(-1);
    };

    onFirst.get(test::TestHttpClient::signInTarget("card16", "1001", "pw"));
    const auto firstSession = onFirst.cookies();
    onSecond.cookies() = firstSession;
    // This poll comes first on purpose: the second server has now answered for this session, so
    // the checks below cover what it may keep in memory.
    EXPECT_EQ(onSecond.get(balanceTarget).body, balanceBody(1000));

    // Signing in again replaces the retailer's session. The second client still sends the old
    // cookie and must get the empty result that a refused session receives.
    onFirst.get(test::TestHttpClient::signInTarget("card16", "1001", "pw"));
    EXPECT_EQ(secondAnswers(R"({"api_result":[]})"), R"({"api_result":[]})");
    onSecond.cookies() = onFirst.cookies();
    EXPECT_EQ(onSecond.get(balanceTarget).body, balanceBody(1000));

    ASSERT_EQ(
        command({"retailer", "credit", "--db", database.db(), "--id", "1001", "--points", "50"}),
        0);
    EXPECT_EQ(secondAnswers(balanceBody(1050)), balanceBody(1050));
    EXPECT_EQ(onFirst.get(balanceTarget).body, balanceBody(1050));

    // The cookie is the current one this time, so the empty result comes from the disabling and
    // not from a newer sign-in.
    ASSERT_EQ(command({"retailer", "disable", "--db", database.db(), "--id", "1001"}), 0);
    EXPECT_EQ(secondAnswers(R"({"api_result":[]})"), R"({"api_result":[]})");
}

}  // namespace
}  // namespace dd::backoffice
