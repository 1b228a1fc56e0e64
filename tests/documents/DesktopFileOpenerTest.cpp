#include "documents/DesktopFileOpener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/Log.h"
#include "support/PrintScript.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

class DesktopFileOpenerTest : public ::testing::Test {
  protected:
    DesktopFileOpenerTest() {
        logId = Log::subscribe([this](std::string_view m, LogType) { logged.emplace_back(m); });
    }
    ~DesktopFileOpenerTest() override { Log::unsubscribe(logId); }

    // A viewer command of its own: a script that notes the document it was given, then runs
    // `body`.
    std::string viewer(const std::string& body) {
        const auto own = folder.path() / std::to_string(viewers++);
        std::filesystem::create_directories(own);
        return test::writePrintScript(own, body).string();
    }
    // Hands the launcher's ends to the opener until every viewer has ended; the bound only keeps
    // a broken child from hanging the suite.
    void endAll(ProcessLauncher& processes, DesktopFileOpener& opener) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (processes.running() > 0 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            for (const auto& [id, result] : processes.pollFinished()) {
                EXPECT_TRUE(opener.ended(id, result)) << "an end that is not a viewer's";
            }
        }
        for (const auto& [id, result] : processes.pollFinished()) opener.ended(id, result);
    }
    bool loggedLine(const std::string& line) const {
        return std::find(logged.begin(), logged.end(), line) != logged.end();
    }

    test::TempFolder folder;
    int viewers = 0;
    std::vector<std::string> logged;
    Log::SubscriptionId logId;
};

// What the retailer is told of a document, by how the viewer command went.
TEST_F(DesktopFileOpenerTest, AViewerThatDoesNotShowTheDocumentIsAFailureToTell) {
    const struct {
        const char* name;
        std::string command;
        std::string failure;
    } cases[] = {
        {"shown", viewer("exit 0"), ""},
        {"no viewer for the type", viewer("exit 3"),
         std::string(DesktopFileOpener::kNotShown) + folder.path().string() +
             "/1/print.sh exited with status 3"},
        {"no command", "/nonexistent/xdg-open",
         std::string(DesktopFileOpener::kNotShown) +
             "cannot start /nonexistent/xdg-open: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        ProcessLauncher processes;
        DesktopFileOpener opener(processes, c.command);
        opener.OpenFile("/tickets/512(3_05(150(.pdf", "application/pdf");
        endAll(processes, opener);
        EXPECT_EQ(opener.lastFailure(), c.failure);
        EXPECT_EQ(opener.failures(), c.failure.empty() ? 0u : 1u);
        if (!c.failure.empty()) {
            EXPECT_TRUE(loggedLine(c.failure + " (/tickets/512(3_05(150(.pdf)"));
        }
    }
}

// Only the document asked for last counts: a new one on its way clears the failure of the one
// before, and an earlier viewer failing after a later one was asked for is logged only. (The
// ends reach the opener only in endAll, after both documents were asked for.)
TEST_F(DesktopFileOpenerTest, TheLastDocumentAskedForIsTheOneSpokenOf) {
    ProcessLauncher processes;
    const std::string command = viewer("[ \"$1\" = /b.pdf ] || exit 4");
    DesktopFileOpener opener(processes, command);
    opener.OpenFile("/a.pdf", "application/pdf");
    endAll(processes, opener);
    ASSERT_EQ(opener.failures(), 1u);
    opener.OpenFile("/b.pdf", "application/pdf");
    EXPECT_EQ(opener.lastFailure(), "") << "the next document is on its way";
    endAll(processes, opener);
    EXPECT_EQ(opener.lastFailure(), "");

    logged.clear();
    opener.OpenFile("/a.pdf", "application/pdf");
    opener.OpenFile("/b.pdf", "application/pdf");
    endAll(processes, opener);
    EXPECT_TRUE(loggedLine(std::string(DesktopFileOpener::kNotShown) + command +
                           " exited with status 4 (/a.pdf)"));
    EXPECT_EQ(opener.lastFailure(), "") << "the later document was shown";
    EXPECT_EQ(opener.failures(), 1u);
}

}  // namespace
}  // namespace dd
