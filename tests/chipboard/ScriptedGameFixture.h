/*
 * Scripts a game server for the chip-board tests and gives them helpers to tap and to inspect
 * requests. Each request is answered from the bodies map at the moment it is sent, so a test
 * changes the server's mind by replacing a body between frames. Derived fixtures fill the map in
 * their constructors, and a body has to be in place before the screen asks for it.
 */
#pragma once

#include <map>
#include <string>

#include "chipboard/ChipboardScreens.h"
#include "platform/DateTimeFormat.h"
#include "support/ShellFixture.h"

namespace dd::test {

// A chip-board game screen against a scripted game server: every endpoint answers with the
// body the test set for it (by endpoint name), and the test steps frames by hand.
class ScriptedGameFixture : public ShellFixture {
  protected:
    ScriptedGameFixture() {
        registerChipboardScreens(context);
        registerHomeStandIn();
        state.login.logedId = "1001";
        state.mainMoney = 1000;
        http.responder = [this](const HttpRequest& request) {
            const auto path = request.url.substr(0, request.url.find('?'));
            // The first key found in the path wins, and the map is sorted: a name that is the
            // beginning of another one would answer for both.
            for (const auto& [endpoint, body] : bodies) {
                if (path.find("/Home/" + endpoint) != std::string::npos) {
                    return HttpResponse{true, 200, body, {}};
                }
            }
            // An endpoint without a body fails like an unreachable page.
            return HttpResponse{false, 404, {}, "HTTP 404"};
        };
    }

    // A Card-16 or Horse Game server (enveloped lists) with a ticket to sell.
    void envelopedServer() {
        bodies["GetSP_GET_POINT_BALANCE"] = R"({"api_result":[{"BALANCE_POINTS":1000}]})";
        setDraw(120);
        bodies["SaveTicket_Generatenew2"] =
            R"({"SaveTicket_Generatenew2_result":[{"Ticket_Number":"512"}]})";
        bodies["SaveTicket_advance10"] = R"({"api_result":[{"Balance":900,"Status":"True"}]})";
        bodies["gettakepoints"] = R"({"gettakepoints_Result":[{"Result":true}]})";
        bodies["Get_ClaimDetails"] =
            R"({"Get_ClaimDetails_Result":[{"Status":"True","BALANCE_POINTS":1140}]})";
        bodies["Fun_delete_last_ticket"] = R"({"api_result":[{"Message":"ok","Balance":1000}]})";
    }

    // The open draw closes `secondsLeft` after the server's time; last result, win, ticket.
    void setDraw(double secondsLeft, int result = 3, float win = 0, int playstatus = 0) {
        // The server's time is fixed and independent of the device clock: 120 s left closes the
        // draw at 15:02:00.000. Milliseconds are kept, so fractions of a second survive.
        const DateTime server{2026, 12, 23, 15, 0, 0, 0};
        const DateTime closing = server.addSeconds(secondsLeft);
        bodies["Fun_sp_last5result_Mobile"] =
            R"({"api_result":[{"CURRENTDRAWID":"4712","CURRENTDRAWTIME":")" +
            format(closing, "yyyy-MM-dd HH:mm:ss.fff") + R"(","ServerTime":")" +
            format(server, "yyyy-MM-dd HH:mm:ss") + R"(","RESULT":")" + std::to_string(result) +
            R"(","winamoiunt":)" + std::to_string(win) + R"(,"playstatus":)" +
            std::to_string(playstatus) +
            R"(,"lastticketnuber":"511","drawtime1":"2:55 PM"},{"RESULT":"1,2","drawtime1":"2:50 PM"}]})";
    }

    // Counts from the start of the test unless http.requests is cleared.
    std::size_t requestsTo(std::string_view endpoint) const {
        std::size_t count = 0;
        for (const auto& r : http.requests) count += r.url.find(endpoint) != std::string::npos;
        return count;
    }
    // Searches from the newest back and gives null if there is none, which callers must rule out
    // before dereferencing. The result points into http.requests.
    const HttpRequest* lastRequestTo(std::string_view endpoint) const {
        for (auto it = http.requests.rbegin(); it != http.requests.rend(); ++it) {
            if (it->url.find(endpoint) != std::string::npos) return &*it;
        }
        return nullptr;
    }
    // The placeholder tells an absent field from one sent empty.
    std::string formField(const HttpRequest& request, const std::string& name) const {
        for (const auto& [key, value] : request.form) {
            if (key == name) return value;
        }
        return "<missing>";
    }
    // A failed assert here marks the test as failed but leaves only this helper; the test itself
    // runs on.
    void tap(const std::string& path) { ASSERT_TRUE(runtime.click(path)) << path; }

    std::map<std::string, std::string> bodies;
};

}  // namespace dd::test
