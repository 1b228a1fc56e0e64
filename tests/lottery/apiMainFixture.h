/*
 * Gives the lottery tests a game screen whose server is a table of reply bodies. The constructor
 * registers the screens, fixes the clock at 15:00 and scripts a draw, a balance and an accepted
 * ticket; tests then change bodies before the request they concern. setDraw builds the draw reply
 * from the clock as it stands at the call, so a changed clock needs a new setDraw. The remaining
 * helpers reach the open game and search the recorded requests.
 */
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
#include "support/ShellFixture.h"

namespace dd::test {

// A lottery screen against a scripted lottery server: each endpoint answers with the body the
// test set for it (by endpoint name); the device clock is fixed and frames are stepped by hand.
class apiMainFixture : public ShellFixture {
  protected:
    apiMainFixture() {
        registerLotteryScreens(context);
        state.login.logedId = "1001";
        clock.local = DateTime{2026, 12, 23, 15, 0, 0, 0};
        bodies["GetSP_GET_POINT_BALANCE"] = R"([{"BALANCE_POINTS":1000}])";
        setDraw(120);
        bodies["SaveTicket_Generatenew2"] = R"({"TicketNumber":"7001"})";
        bodies["SaveTicket_advance10"] = R"({"Balance":900,"Status":"True"})";
        bodies["Fun_sp_update_ticket"] = R"([{"Status":"True","Balance":1150}])";
        http.responder = [this](const HttpRequest& request) {
            // The query is cut off so that parameter text cannot match an endpoint name.
            const auto path = request.url.substr(0, request.url.find('?'));
            for (const auto& [endpoint, body] : bodies) {
                // The body is looked up at the time of the request, so a change takes effect on
                // the next one. The first matching name in key order wins.
                if (path.find("/Home/" + endpoint) != std::string::npos) {
                    return HttpResponse{true, 200, body, {}};
                }
            }
            // An endpoint with no body fails like a transport error; tests erase an entry to get
            // this.
            return HttpResponse{false, 404, {}, "HTTP 404"};
        };
    }

    // The open draw closes `secondsLeft` after the device's time (the last draw was 5 minutes
    // before that); results of the last two draws, winnings and draw status.
    void setDraw(double secondsLeft, float win = 0, int drawstatus = 0,
                 std::string result0 = "000123", std::string result1 = "000456",
                 std::string drawId = "4711") {
        // Draws are 300 seconds apart: with 120 left at 15:00 the last draw was at 14:57 and the
        // next closes at 15:02.
        const DateTime drawn = clock.local.addSeconds(secondsLeft - 300);
        bodies["Fun_sp_lastresult"] = R"([{"DrawID":")" + drawId + R"(","drawtimeFULL":")" +
                                      format(drawn, "yyyy-MM-dd HH:mm:ss") + R"(","result":")" +
                                      result0 + R"(","winningval":)" + std::to_string(win) +
                                      R"(,"drawstatus":)" + std::to_string(drawstatus) +
                                      R"(},{"result":")" + result1 + R"("}])";
    }
    // Unchecked cast, valid only while a lottery screen is current.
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
    // The pointers refer into http.requests, so use them before more requests are made or the list
    // is cleared.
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
        // Keeps an absent field distinct from one sent empty.
        return "<missing>";
    }
    void click(const std::string& path) { ASSERT_TRUE(runtime.click(path)) << path; }

    std::map<std::string, std::string> bodies;
};

}  // namespace dd::test
