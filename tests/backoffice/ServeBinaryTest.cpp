#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
#include "support/TempFolder.h"

extern char** environ;

namespace dd::backoffice {
namespace {

// The built program, started as a script would start it: standard output on a pipe, the access
// log in a file.
class ServedBinary {
  public:
    ServedBinary(const std::vector<std::string>& args, const std::string& errFile) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(DRAWDESK_BACKOFFICE_BINARY));
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const int rc =
            posix_spawn(&pid_, DRAWDESK_BACKOFFICE_BINARY, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
        if (rc != 0) throw std::runtime_error("cannot start " DRAWDESK_BACKOFFICE_BINARY);
    }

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
        for (int waited = 0; waited < 600; ++waited) {
            std::size_t end;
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
            if (n <= 0) return false;
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
        return false;
    }

    int terminate() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& seen() const { return seen_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
    std::string lines_;
    std::string seen_;
};

TEST(ServeBinaryTest, DemoServerSignsInWithThePrintedPasswordAndStopsOnSigterm) {
    dd::test::TempFolder dir;
    const std::string errFile = dir.file("stderr.txt");
    ServedBinary served(
        {"serve", "--port", "0", "--db", dir.file("demo.db"), "--demo", "--app-version", "9.9.9"},
        errFile);
    std::smatch demo;
    ASSERT_TRUE(served.readUntil(std::regex("^demo retailer: 1001 password: (\\S+)$"), demo))
        << served.seen();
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
    std::ifstream err(errFile);
    const std::string log((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("GET /card16/Home/LoginClient/ 200"), std::string::npos) << log;
    EXPECT_EQ(log.find(password), std::string::npos) << log;
}

unsigned short listeningPort(ServedBinary& served) {
    std::smatch listening;
    if (!served.readUntil(std::regex("^listening on 127\\.0\\.0\\.1:(\\d+)$"), listening)) {
        ADD_FAILURE() << served.seen();
        return 0;
    }
    return static_cast<unsigned short>(std::stoi(listening[1].str()));
}

std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Two back offices on one database answer the same retailers: a sign-in on one is honoured by
// the other, and when one is killed the other goes on closing every draw, once, and settling
// every ticket.
TEST(ServeBinaryTest, TwoBackOfficesShareSessionsAndTheSurvivorClosesEveryDraw) {
    dd::test::TempFolder dir;
    const test::TestDatabase database(dir);
    const SystemClock clock;
    auto storage = database.open(clock);
    storage->addAgent("A1");
    storage->addRetailer(
        {"1001", "A1", PasswordHasher(PasswordHasher::minimum()).hash("pw"), 1000});
    const std::vector<std::string> args = {"serve",       "--port",         "0", "--db",
                                           database.db(), "--draw-seconds", "2", "--always-open"};
    auto first = std::make_unique<ServedBinary>(args, dir.file("first.txt"));
    ServedBinary second(args, dir.file("second.txt"));
    const unsigned short firstPort = listeningPort(*first);
    const unsigned short secondPort = listeningPort(second);
    ASSERT_NE(firstPort, 0);
    ASSERT_NE(secondPort, 0);

    // The session cookie the first one sets is honoured by the second.
    test::TestHttpClient onFirst(firstPort);
    onFirst.get(test::TestHttpClient::signInTarget("card16", "1001", "pw"));
    test::TestHttpClient onSecond(secondPort);
    onSecond.cookies() = onFirst.cookies();
    const auto balanceTarget = test::TestHttpClient::balanceTarget("card16", "1001");
    EXPECT_EQ(onSecond.get(balanceTarget).body, R"({"api_result":[{"BALANCE_POINTS":1000}]})");

    // Tickets on the draws both servers run, bought while both are up and after one is gone.
    DrawStorage& draws = storage->draws();
    int sold = 0;
    const auto sell = [&] {
        for (int i = 0; i < 3; ++i) {
            const auto open = draws.openDraw("card16", (unixNow() / 2 + 2) * 2);
            const std::string number = "T" + std::to_string(sold);
            draws.issueTicketNumber("card16", "1001", number);
            const auto saved = draws.saveTicket(
                {"card16", number, "1001", "dev", open.id, open.closes, {{sold % 16, 10}}, 10}, 0);
            ASSERT_EQ(saved.outcome, DrawStorage::SaveOutcome::Saved);
            ++sold;
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
        }
    };
    sell();
    first.reset();
    sell();
    const std::int64_t lastClose = (unixNow() / 2 + 2) * 2;
    while (unixNow() < lastClose + 2) std::this_thread::sleep_for(std::chrono::milliseconds(200));

    EXPECT_EQ(onSecond.get(balanceTarget).body,
              R"({"api_result":[{"BALANCE_POINTS":)" + std::to_string(1000 - 10 * sold) + "}]}");
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM draws WHERE game = 'card16' AND closes <= " +
                              std::to_string(lastClose) + " AND result IS NULL"),
              0);
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM tickets WHERE win IS NULL"), 0);
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM tickets"), sold);
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM ledger WHERE reason LIKE 'stake ticket %'"),
              sold);
    EXPECT_EQ(storage->balance("1001"), 1000 - 10 * sold);
}

}  // namespace
}  // namespace dd::backoffice
