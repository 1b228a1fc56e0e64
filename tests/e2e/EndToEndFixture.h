#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ClockFile.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace dd::test {

// The real back office on a free loopback port and the real terminal run headless against it,
// both as child processes, with a scratch database and terminal folders per test.
class EndToEndFixture : public ::testing::Test {
  protected:
    static constexpr std::chrono::seconds kCliTime{20};

    // A back-office command; standard input as given. Its output lands in `said`.
    int cli(std::vector<std::string> args, const std::string& input = {}) {
        args.insert(args.begin(), DRAWDESK_BACKOFFICE);
        ChildProcess run(args, input);
        const auto code = run.waitFor(kCliTime);
        said = run.output();
        return code.value_or(-1);
    }
    // Agent AG-1 and its retailers, each with a balance and the password "pw" + id unless given.
    void addRetailers(const std::vector<std::pair<std::string, std::string>>& idAndBalance,
                      const std::vector<std::string>& passwords = {}) {
        ASSERT_EQ(cli({"agent", "add", "--db", db(), "--id", "AG-1"}), 0) << said;
        for (std::size_t i = 0; i < idAndBalance.size(); ++i) {
            const auto& [id, balance] = idAndBalance[i];
            const std::string password = i < passwords.size() ? passwords[i] : "pw" + id;
            ASSERT_EQ(cli({"retailer", "add", "--db", db(), "--id", id, "--agent", "AG-1",
                           "--balance", balance},
                          password + "\n"),
                      0)
                << said;
        }
    }
    // The test says which hours it needs (`--always-open`, or `--hours` with a window worked out
    // from the clock): whether a draw is open decides what the terminal shows, and the suite also
    // runs at other hours and in other zones.
    void startBackOffice(std::vector<std::string> extra) {
        ASSERT_TRUE(std::find_if(extra.begin(), extra.end(),
                                 [](const std::string& arg) {
                                     return arg == "--always-open" || arg == "--hours";
                                 }) != extra.end())
            << "say the hours the test needs: --always-open or --hours HH:MM-HH:MM";
        std::vector<std::string> args{DRAWDESK_BACKOFFICE, "serve", "--port", "0", "--db", db()};
        if (simulatedTime) args.insert(args.end(), {"--clock-file", clockFile()});
        args.insert(args.end(), extra.begin(), extra.end());
        server = std::make_unique<ChildProcess>(args);
        const auto line = server->waitForLine("listening on");
        ASSERT_TRUE(line) << server->output();
        url = "http://" + line->substr(line->rfind(' ') + 1);
    }
    // Starts a headless terminal on a script, pointed at `backOffice` (the back office started
    // here by default); the test may act while it runs.
    std::unique_ptr<ChildProcess> startTerminal(const std::string& script,
                                                std::string backOffice = {}) {
        const std::filesystem::path file =
            folder.path() / ("script-" + std::to_string(scripts_++) + ".txt");
        std::ofstream(file) << script;
        std::vector<std::string> args{
            DRAWDESK_TERMINAL, "--headless",
            "--backoffice",    backOffice.empty() ? url : backOffice,
            "--script",        file.string(),
            "--set",           "folders.private=" + privateFolder().string(),
            "--set",           "folders.desktop=" + (folder.path() / "desktop").string(),
            "--set",           "app.productName=drawdesk-e2e-" + std::to_string(::getpid())};
        if (simulatedTime)
            args.insert(args.end(), {"--simulated-time", "--clock-file", clockFile()});
        args.insert(args.end(), terminalSettings.begin(), terminalSettings.end());
        return std::make_unique<ChildProcess>(args, "", simulatedTime);
    }
    // Waits until a started terminal reaches its script's `hold NAME`: there it runs no frame,
    // so the shared clock, and with it the back office, stand still until release().
    static bool reachedHold(ChildProcess& run, const std::string& name) {
        return run.waitForLine("held " + name, std::chrono::seconds(60)).has_value();
    }
    static void release(ChildProcess& run) { run.send("\n"); }
    // Waits for a started terminal; its exit code, with its output in `said`.
    int finish(ChildProcess& run, std::chrono::seconds limit = std::chrono::seconds(150)) {
        const auto code = run.waitFor(limit);
        said = run.output();
        return code.value_or(-1);
    }
    int terminal(const std::string& script, std::chrono::seconds limit = std::chrono::seconds(150),
                 std::string backOffice = {}) {
        return finish(*startTerminal(script, std::move(backOffice)), limit);
    }
    static std::string signIn(const std::string& id, const std::string& password) {
        return "type logId " + id + "\ntype passwordId " + password + "\nclick EnterFunc\n";
    }
    // Signs in and waits for the home screen. The sign-in call is paced to the wall clock (the
    // back office hashes the password), so this waits for what its reply brings, not a fixed time.
    static std::string signInToHome(const std::string& id, const std::string& password) {
        return signIn(id, password) + "wait-until playerID text 10 " + id +
               "\nexpect-screen Vorla\n";
    }
    std::filesystem::path privateFolder() const { return folder.path() / "private"; }
    std::string db() const { return (folder.path() / "backoffice.sqlite").string(); }
    // The names of the documents in one of the terminal's document folders, sorted.
    std::vector<std::string> documents(const std::string& gameFolder) const {
        std::vector<std::string> names;
        const auto dir = privateFolder() / gameFolder;
        if (!std::filesystem::exists(dir)) return names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // A document's text; the extractor folds runs of spaces, so they come out as one space.
    std::string pdfText(const std::filesystem::path& file) {
        ChildProcess run({"/usr/bin/pdftotext", "-layout", file.string(), "-"});
        run.waitFor(kCliTime);
        std::string text;
        for (const char c : run.output()) {
            const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
            if (!space || (!text.empty() && text.back() != ' ')) text += space ? ' ' : c;
        }
        return text;
    }

    // The clock file both programs read under simulated time; it starts at the beginning of the
    // wall clock's minute (libfaketime's hour in the runs at other hours), so that every run
    // meets the draws at the same point of their period.
    std::string clockFile() {
        const std::filesystem::path path = folder.path() / "clock";
        if (!clock_) {
            std::string problem;
            clock_ = ClockFile::open(
                path, std::chrono::floor<std::chrono::minutes>(std::chrono::system_clock::now()),
                problem);
            EXPECT_TRUE(clock_) << problem;
        }
        return path.string();
    }

    // Set before starting the back office: the terminal runs on the simulated clock (which keeps
    // to the wall clock while a call is in flight) and moves a clock file that the back office
    // reads too, so that draws close and settle on simulated time.
    bool simulatedTime = false;
    // More terminal arguments (`--set KEY=VALUE` pairs).
    std::vector<std::string> terminalSettings;
    TempFolder folder;
    std::unique_ptr<ChildProcess> server;
    std::string url;
    std::string said;

  private:
    int scripts_ = 0;
    std::unique_ptr<ClockFile> clock_;
};

}  // namespace dd::test
