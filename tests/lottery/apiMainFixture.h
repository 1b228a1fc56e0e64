#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "lottery/LotteryScreens.h"
#include "lottery/apiMain.h"
#include "lottery/thousandmainLogic.h"
#include "platform/DateTimeFormat.h"
#include "platform/Log.h"
#include "shell/AppContext.h"
#include "shell/ScreenTable.h"
#include "support/FakeHttpClient.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

namespace dd::test {

// A lottery screen against a scripted lottery server: each endpoint answers with the body the
// test set for it (by endpoint name); the device clock is fixed and frames are stepped by hand.
// Only the lottery screens are registered: the placeholder of screen 2 would take precedence.
class apiMainFixture : public ::testing::Test {
  protected:
    apiMainFixture()
        : runtime(http),
          prefs(openPreferences()),
          context{runtime,         state,  *prefs,
                  device,          clock,  random,
                  processes,       opener, printCommand,
                  makeFolders(),   {},     ServerBases::forBackOffice("http://bo.test"),
                  "drawdesk-test", "9.9.9"} {
        logId = Log::subscribe([this](std::string_view m, LogType) { logged.emplace_back(m); });
        registerLotteryScreens(context);
        state.login.logedId = "1001";
        clock.local = DateTime{2026, 12, 23, 15, 0, 0, 0};
        bodies["GetSP_GET_POINT_BALANCE"] = R"([{"BALANCE_POINTS":1000}])";
        setDraw(120);
        bodies["SaveTicket_Generatenew2"] = R"({"TicketNumber":"7001"})";
        bodies["SaveTicket_advance10"] = R"({"Balance":900,"Status":"True"})";
        bodies["Fun_sp_update_ticket"] = R"([{"Status":"True","Balance":1150}])";
        http.responder = [this](const HttpRequest& request) {
            const auto path = request.url.substr(0, request.url.find('?'));
            for (const auto& [endpoint, body] : bodies) {
                if (path.find("/Home/" + endpoint) != std::string::npos) {
                    return HttpResponse{true, 200, body, {}};
                }
            }
            return HttpResponse{false, 404, {}, "HTTP 404"};
        };
    }

    // The open draw closes `secondsLeft` after the device's time (the last draw was 5 minutes
    // before that); results of the last two draws, winnings and draw status.
    void setDraw(double secondsLeft, float win = 0, int drawstatus = 0,
                 std::string result0 = "000123", std::string result1 = "000456",
                 std::string drawId = "4711") {
        const DateTime drawn = clock.local.addSeconds(secondsLeft - 300);
        bodies["Fun_sp_lastresult"] = R"([{"DrawID":")" + drawId + R"(","drawtimeFULL":")" +
                                      format(drawn, "yyyy-MM-dd HH:mm:ss") + R"(","result":")" +
                                      result0 + R"(","winningval":)" + std::to_string(win) +
                                      R"(,"drawstatus":)" + std::to_string(drawstatus) +
                                      R"(},{"result":")" + result1 + R"("}])";
    }
    ~apiMainFixture() override { Log::unsubscribe(logId); }

    std::unique_ptr<Preferences> openPreferences() {
        std::filesystem::create_directories(folder.path() / "private");
        return std::make_unique<Preferences>(folder.path() / "private" / "prefs.sqlite");
    }
    Folders makeFolders() {
        Folders f;
        f.privateStorage = folder.path() / "private";
        f.installedData = folder.path() / "data";
        f.desktop = folder.path() / "desktop";
        std::filesystem::create_directories(f.privateStorage);
        std::filesystem::create_directories(f.installedData);
        return f;
    }
    void open(int index) {
        runtime.openScreen(index);
        runtime.applyPendingScreen();
    }
    void frames(int count, double dt = 1.0 / 60) {
        for (int i = 0; i < count; ++i) runtime.tick(dt);
    }
    void runFor(double seconds) {
        const double end = runtime.timeSinceStart() + seconds;
        while (runtime.timeSinceStart() < end) runtime.tick(1.0 / 60);
    }
    Node& node(std::string_view path) { return runtime.currentScreen()->require(path); }
    bool loggedContaining(std::string_view part) const {
        for (const auto& line : logged) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    apiMain& game() { return static_cast<apiMain&>(*runtime.currentScreen()); }
    thousandmainLogic& board() { return game().TmainLogic(); }
    void openGame(int index) {
        open(index);
        frames(1);
    }
    std::size_t requestsTo(std::string_view endpoint) const {
        std::size_t count = 0;
        for (const auto& r : http.requests) count += r.url.find(endpoint) != std::string::npos;
        return count;
    }
    std::vector<const HttpRequest*> requestsOf(std::string_view endpoint) const {
        std::vector<const HttpRequest*> found;
        for (const auto& r : http.requests) {
            if (r.url.find(endpoint) != std::string::npos) found.push_back(&r);
        }
        return found;
    }
    static std::string formField(const HttpRequest& request, const std::string& name) {
        for (const auto& [key, value] : request.form) {
            if (key == name) return value;
        }
        return "<missing>";
    }
    void click(const std::string& path) { ASSERT_TRUE(runtime.click(path)) << path; }

    TempFolder folder;
    FakeHttpClient http;
    Runtime runtime;
    std::unique_ptr<Preferences> prefs;
    FakeDevice device;
    FixedClock clock;
    SequenceRandom random;
    ProcessLauncher processes;
    RecordingFileOpener opener;
    PrintCommand printCommand{"true"};
    AppState state;
    AppContext context;
    std::vector<std::string> logged;
    Log::SubscriptionId logId;
    std::map<std::string, std::string> bodies;
};

}  // namespace dd::test
