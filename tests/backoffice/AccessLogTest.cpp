#include "backoffice/http/AccessLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SharedText.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

using namespace std::chrono_literals;

using test::SharedText;

std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// A database that fails every request must not flood the log: the cause is written once, and
// how often it repeated when something else is written.
TEST(AccessLogTest, ARepeatedProblemIsWrittenOnceWithItsCountLater) {
    std::ostringstream out;
    AccessLog log(out);
    log.problem("database is locked");
    for (int i = 0; i < 500; ++i) log.problem("database is locked");
    EXPECT_EQ(out.str(), "error: database is locked\n");
    log.problem("disk full");
    log.problem("database is locked");
    EXPECT_EQ(out.str(),
              "error: database is locked\n"
              "error: the error before repeated 500 more times\n"
              "error: disk full\n"
              "error: database is locked\n");
}

// Request lines are gathered and written by the log's own thread: every line of every thread
// still comes out, each thread's in its order, without anyone asking for it, and a problem
// comes after the requests logged before it.
TEST(AccessLogTest, EveryRequestLineIsWrittenInOrderWithinMomentsAndBeforeLaterProblems) {
    SharedText sink;
    std::ostream out(&sink);
    AccessLog log(out);
    constexpr int kThreads = 8;
    constexpr int kLines = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i) {
                log.request("GET", "/t" + std::to_string(t) + "/" + std::to_string(i) + "?pw=x",
                            200, std::chrono::microseconds(i));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Well beyond the writer's pace, so that a loaded machine does not fail it.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    std::string text = sink.text();
    while (countOf(text, "\n") < kThreads * kLines && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
        text = sink.text();
    }
    ASSERT_EQ(countOf(text, "\n"), std::size_t{kThreads * kLines}) << "no line lost";
    EXPECT_EQ(text.find("pw=x"), std::string::npos);
    for (int t = 0; t < kThreads; ++t) {
        std::size_t previous = 0;
        for (int i = 0; i < kLines; ++i) {
            const std::string line = "GET /t" + std::to_string(t) + "/" + std::to_string(i) +
                                     " 200 " + std::to_string(i) + "us\n";
            const auto at = text.find(line);
            ASSERT_NE(at, std::string::npos) << line;
            ASSERT_TRUE(i == 0 || at > previous) << "out of order: " << line;
            previous = at;
        }
    }

    log.request("POST", "/before-the-problem", 500, 7us);
    log.problem("disk full");
    EXPECT_TRUE(sink.text().ends_with("POST /before-the-problem 500 7us\nerror: disk full\n"))
        << sink.text();
}

// A gathered notice (one per refused poll) is written by the log's own thread in the form
// notice() writes, after the lines taken before it on any thread and before the lines its
// thread takes after it; with a log file, on the error stream once the lines before it are in
// the file.
TEST(AccessLogTest, AGatheredNoticeComesOutWithinMomentsBetweenTheLinesAroundIt) {
    const std::string message = "session refused: retailer '1001' from 127.0.0.1: no live session";
    const std::string notice = "notice: " + message + "\n";
    for (const bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "with a log file" : "on the error stream");
        dd::test::TempFolder dir;
        const std::string path = dir.file("access.log");
        SharedText sink;
        std::ostream out(&sink);
        AccessLog log(out, toFile ? std::optional<std::string>(path) : std::nullopt);
        std::thread([&log] { log.request("GET", "/other-thread", 200, 1us); }).join();
        log.request("GET", "/before", 200, 2us);
        log.gatheredNotice(message);
        log.request("GET", "/after", 200, 3us);
        if (toFile) {
            const std::string text = sink.once(notice);
            EXPECT_EQ(text, notice);
            std::ifstream file(path);
            const std::string lines{std::istreambuf_iterator<char>(file), {}};
            EXPECT_NE(lines.find("\"path\":\"/other-thread\""), std::string::npos) << lines;
            EXPECT_NE(lines.find("\"path\":\"/before\""), std::string::npos) << lines;
            continue;
        }
        const std::string text = sink.once("GET /after 200 3us\n");
        EXPECT_EQ(countOf(text, notice), 1u) << text;
        EXPECT_LT(text.find("GET /other-thread 200 1us\n"), text.find(notice)) << text;
        EXPECT_LT(text.find("GET /before 200 2us\n"), text.find(notice)) << text;
        EXPECT_GT(text.find("GET /after 200 3us\n"), text.find(notice)) << text;
    }
}

// The JSON lines of the log file are exactly what a JSON library writes for the same fields,
// however odd the path; a rotation puts what was logged before it into the old file.
TEST(AccessLogTest, FileLinesAreJsonOfThePrintablePathAndRotationKeepsEachLineInItsFile) {
    dd::test::TempFolder dir;
    const std::string path = dir.file("access.log");
    std::ostringstream out;
    AccessLog log(out, path);
    const std::string targets[] = {
        "/card16/Home/LoginClient/?username=1001&password=secret",
        "/quote\"d/back\\slash/",
        "/space here/tab\there/",
        "/caf\xc3\xa9/\x01\x7f",
        "/" + std::string(300, 'x'),
    };
    for (const auto& target : targets) log.request("G\"ET", target, 404, 12345us);
    const std::string rotated = dir.file("access.log.1");
    std::filesystem::rename(path, rotated);
    log.reopen();
    log.request("GET", "/after", 200, 1us);
    log.flush();

    std::ifstream before(rotated);
    std::string line;
    for (const auto& target : targets) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(std::getline(before, line));
        const auto parsed = nlohmann::ordered_json::parse(line);
        EXPECT_EQ(parsed.dump(), line);
        EXPECT_EQ(parsed["method"], AccessLog::printable("G\"ET"));
        EXPECT_EQ(parsed["path"], AccessLog::printable(target.substr(0, target.find('?'))));
        EXPECT_EQ(parsed["status"], 404);
        EXPECT_EQ(parsed["us"], 12345);
        EXPECT_EQ(parsed["time"].get<std::string>().size(),
                  std::string("2026-12-24T08:51:25.123Z").size());
    }
    EXPECT_FALSE(std::getline(before, line)) << line;
    std::ifstream after(path);
    ASSERT_TRUE(std::getline(after, line));
    EXPECT_NE(line.find("\"path\":\"/after\""), std::string::npos) << line;
    EXPECT_FALSE(std::getline(after, line));
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace dd::backoffice
