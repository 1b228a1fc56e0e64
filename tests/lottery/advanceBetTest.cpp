/*
 * Tests betting on several later draws at once, from the panel's list of draw times to the run of
 * tickets it causes. A test fixes the clock, opens the panel, ticks rows and closes it, which is
 * what takes over the selection. showList then sends the tickets one after another, each with its
 * own number request and save request, until the chosen draws are done or a ticket is refused.
 */
#include "apiMainFixture.h"
#include "lottery/advanceBet.h"

namespace dd {
namespace {

class advanceBetTest : public test::apiMainFixture {
  protected:
    // The open draw closes two minutes after the device's time.
    void openAt(int hour, int minute) {
        // The clock comes first, because setDraw derives the closing time from it.
        clock.local = DateTime{2026, 12, 23, hour, minute, 0, 0};
        setDraw(120);
        openGame(screens::kVorla);
        frames(1);
    }
    void showPanel() {
        click("advancedBetFunc");
        click("openAdvancePanel");
    }
    // Lists the times of the visible rows for "shown", or the indexes of the ticked rows for
    // "ticked"; another word gives an empty text.
    std::string toggles(const char* what) {
        std::string text;
        for (int k = 0; k < advanceBet::kToggles; ++k) {
            Node& row = node("timeToogles/" + std::to_string(k));
            if (std::string(what) == "shown" && row.shown()) text += row.find("time")->text() + " ";
            if (std::string(what) == "ticked" && row.find("thisToggle")->on()) {
                text += std::to_string(k) + " ";
            }
        }
        return text;
    }
    // Ticket numbers 9001, 9002, ... and the save replies in order (the last one repeats).
    void scriptTickets(std::vector<std::string> statuses) {
        // Keeps a copy of the fixture's responder, so that endpoints other than the two ticket
        // ones still answer from bodies.
        auto scripted = http.responder;
        // The counters live inside the callable and carry on across requests; the first number
        // handed out is 9001.
        http.responder = [this, scripted, statuses, numbers = 9000,
                          saves = std::size_t{0}](const HttpRequest& request) mutable {
            if (request.url.find("SaveTicket_Generatenew2") != std::string::npos) {
                return HttpResponse{
                    true, 200, R"({"TicketNumber":")" + std::to_string(++numbers) + "\"}", {}};
            }
            if (request.url.find("SaveTicket_advance10") != std::string::npos) {
                // The index stops at the last status: with one entry, the second and third saves
                // get entry 0 again. The list must not be empty.
                const auto& status = statuses[std::min(saves++, statuses.size() - 1)];
                return HttpResponse{true, 200, R"({"Balance":800,"Status":")" + status + "\"}", {}};
            }
            return scripted(request);
        };
    }
};

TEST_F(advanceBetTest, PanelListsTheRemainingDrawsOfTheDay) {
    struct Case {
        int hour;
        int minute;
        const char* shown;
        const char* total;
    };
    // With the open draw closing two minutes later, 21:28 gives 21:30 and leaves 09:30 and 09:45.
    // At 21:58 the day's last draw is over, and a closing time of 9:45 in the morning lists
    // nothing.
    const Case cases[] = {{21, 28, "09:30 09:45 ", "Remaining Draw : 2"},
                          {21, 58, "", "Remaining Draw : 0"},
                          {9, 43, "", "Remaining Draw : 0"},
                          {21, 13, "09:15 09:30 09:45 ", "Remaining Draw : 3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        openAt(c.hour, c.minute);
        showPanel();
        EXPECT_EQ(toggles("shown"), c.shown);
        EXPECT_EQ(node("totalText").text(), c.total);
    }
}

TEST_F(advanceBetTest, CountFieldTicksTheFirstDrawsWithinTheHour) {
    // The open draw closes at 10:02, 10:59 and 10:57. Five rows are ticked for the first and last
    // of these, none for 10:59.
    const std::pair<int, const char*> cases[] = {{0, "0 1 2 3 4 "}, {57, ""}, {55, "0 1 2 3 4 "}};
    for (const auto& [minute, ticked] : cases) {
        SCOPED_TRACE(minute);
        openAt(10, minute);
        showPanel();
        ASSERT_TRUE(runtime.type("selectNums", "5"));
        EXPECT_EQ(toggles("ticked"), ticked);
    }
    // The last case left five rows ticked, so an empty list here shows that a text that is no
    // number clears them.
    ASSERT_TRUE(runtime.type("selectNums", "x"));
    EXPECT_EQ(toggles("ticked"), "");
}

TEST_F(advanceBetTest, ThreeChosenDrawsSendThreeTicketsForTheirTimes) {
    scriptTickets({"True"});
    openAt(15, 0);
    showPanel();
    for (int k : {0, 1, 2}) {
        ASSERT_TRUE(runtime.setToggle("timeToogles/" + std::to_string(k) + "/thisToggle", true));
    }
    click("closeAdvancePanel");
    EXPECT_EQ(game().advancebet().selectedTimes(),
              (std::vector<std::string>{"3:02 PM", "3:17 PM", "3:32 PM"}));
    // Ticked after closing, panel not closed again: not sent.
    showPanel();
    EXPECT_EQ(toggles("ticked"), "0 1 2 ");
    ASSERT_TRUE(runtime.setToggle("timeToogles/3/thisToggle", true));
    board().multipleSelect(7, 5);
    // Read before sending, because the bet is cleared when the run ends.
    const std::string points = node("betDoubleText").text();
    click("showList");
    // Three tickets need six replies, so eight frames leave some room.
    frames(8);
    const auto saves = requestsOf("SaveTicket_advance10/");
    ASSERT_EQ(saves.size(), 3u);
    const char* times[] = {"15:02", "15:17", "15:32"};
    for (std::size_t i = 0; i < saves.size(); ++i) {
        SCOPED_TRACE(i);
        // The panel's 3:02 PM goes to the server as 15:02.
        EXPECT_EQ(formField(*saves[i], "drawtime"), times[i]);
        // All three tickets carry the same draw id, one above the 4711 of the last draw; the draw
        // time tells them apart.
        EXPECT_EQ(formField(*saves[i], "drawid"), "4712");
        EXPECT_EQ(formField(*saves[i], "ticketnumber"), std::to_string(9001 + i));
        EXPECT_EQ(formField(*saves[i], "totalpoints"), points);
    }
    EXPECT_EQ(game().advanceDate, 0);
    EXPECT_EQ(game().timeTotal, "9001,9002,9003");
    EXPECT_FALSE(board().blocked());
    EXPECT_TRUE(node("showList").usable());
    EXPECT_EQ(board().betMoney(), 0);
    EXPECT_FALSE(game().submitBet);
    // The selection outlives the run although the bet does not.
    EXPECT_EQ(game().advancebet().selectedTimes().size(), 3u);
}

TEST_F(advanceBetTest, RefusedTicketStopsTheRunBeforeTheRemainingDraws) {
    // A third status is scripted as accepted, so a run that went on after the refusal would show
    // up as a third save.
    scriptTickets({"True", "False", "True"});
    openAt(15, 0);
    showPanel();
    click("selectAll");
    // Typing a count replaces the earlier selection of all rows with the first three.
    ASSERT_TRUE(runtime.type("selectNums", "3"));
    click("closeAdvancePanel");
    ASSERT_EQ(game().advancebet().selectedTimes().size(), 3u);
    board().multipleSelect(7, 5);
    click("showList");
    frames(8);
    EXPECT_EQ(requestsTo("SaveTicket_advance10/"), 2u);
    // The refused ticket had already drawn its number, hence two number requests for one accepted
    // ticket.
    EXPECT_EQ(requestsTo("SaveTicket_Generatenew2"), 2u);
    EXPECT_EQ(node("ticketNumPrint").text(), "Ticket Not Saved");
    EXPECT_TRUE(loggedContaining("advance run stopped (ticket refused) after 1 of 3 tickets"));
    EXPECT_EQ(game().advanceDate, 0);
    EXPECT_FALSE(game().submitBet);
    EXPECT_FALSE(board().blocked());
    EXPECT_EQ(board().betMoney(), 0);
}

}  // namespace
}  // namespace dd
