/*
 * Drives the results history screen against a scripted results server: `day` builds a JSON answer,
 * the fixture serves it, and the tests click nodes and read back the board, the list of times and
 * the table for one position. The answer is taken from `body` when a request is made, so a test
 * changes the day by assigning `body` before the next request. Values encode their origin: N1352
 * is set 13 in the third draw.
 */
#include <gtest/gtest.h>

#include "shell/resultsIndiApk.h"
#include "support/ShellFixture.h"

namespace dd {
namespace {

// Ten rows a draw, row k holding `,` + set name, two-digit set index and two digits for sets k
// and k + 10, as the results server writes them.
std::string day(const std::vector<std::string>& times) {
    // The opening bracket counts as one character, so a size above 1 means a row is already there
    // and needs a comma before the next. No times at all give `[]`.
    std::string body = "[";
    for (std::size_t d = 0; d < times.size(); ++d) {
        for (int k = 0; k < 10; ++k) {
            char result[32];
            // For k = 3 and d = 1 this gives `,D0301,N1351`; the added 50 tells the second set's
            // digits from the first's.
            std::snprintf(result, sizeof result, ",%c%02d%02zu,%c%02d%02zu", 'A' + k, k, d, 'K' + k,
                          k + 10, d + 50);
            body += std::string(body.size() > 1 ? "," : "") + R"({"result":")" + result +
                    R"(","drawtimeFULL":"2026-12-23 )" + times[d] +
                    R"(","STATUS":"DECLARED","NARRATION":"","number":"","winningpoints":0})";
        }
    }
    return body + "]";
}

class ResultsHistoryTest : public test::ShellFixture {
  protected:
    ResultsHistoryTest() {
        // Captures the fixture, not a copy of the text, so later changes to `body` reach the next
        // response.
        http.responder = [this](const HttpRequest&) { return HttpResponse{true, 200, body, {}}; };
    }

    void openHistory() {
        open(screens::kResultsHistory);
        frames(2);
    }
    // The cast is unchecked: call this only while the results history is the current screen.
    resultsIndiApk& screen() { return static_cast<resultsIndiApk&>(*runtime.currentScreen()); }
    std::string board(int n) { return node("mainPanel/resultsText/" + std::to_string(n)).text(); }
    std::string cell(std::size_t row, int column) {
        return node("indiPanel/indiParent/" + std::to_string(row) + "/nums/" +
                    std::to_string(column))
            .text();
    }

    std::string body = day({"09:00:00", "13:05:00", "21:10:00"});
};

TEST_F(ResultsHistoryTest, OpensOnTodayAndShowsTheFirstDrawOnTheBoard) {
    openHistory();
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests[0].url,
              context.bases.results + "Fun_GET_sp_searchresult_datewise?DRAWDATE1=2026-12-23");
    EXPECT_EQ(node("timeSelect").options(),
              (std::vector<std::string>{"09:00 AM", "01:05 PM", "09:10 PM"}));
    EXPECT_EQ(node("timeSelect").currentOption(), "09:00 AM");
    EXPECT_EQ(node("currentTime").text(), "09:00 AM");
    EXPECT_EQ(board(0), "A0000");
    EXPECT_EQ(board(7), "H0700");
    EXPECT_EQ(board(17), "R1750");
    for (int k = 0; k < 10; ++k) {
        // One entry per position gathers the whole day, with a `(  ` opening each draw's block,
        // hence three for three draws.
        const std::string entry = screen().resultsData().at("result" + std::to_string(k));
        std::size_t blocks = 0;
        for (std::size_t at = entry.find("(  "); at != std::string::npos;
             at = entry.find("(  ", at + 1)) {
            ++blocks;
        }
        EXPECT_EQ(blocks, 3u) << k;
    }
}

TEST_F(ResultsHistoryTest, ChoosingATimeShowsThatDrawAndPiecesOfOneLabelAreSorted) {
    // Both rows share one draw time. Label 7 must collect B0709 and A0701 despite the blank, empty
    // and too short pieces around them.
    body = R"([{"result":",B0709,A0701, ,","drawtimeFULL":"2026-12-23 10:00:00"},)"
           R"({"result":",x,Z9","drawtimeFULL":"2026-12-23 10:00:00"}])";
    openHistory();
    EXPECT_EQ(board(7), "A0701B0709") << "two pieces for one label in sorted order";
    body = day({"09:00:00", "13:05:00"});
    runtime.click("viewButton");
    frames(2);
    // Index 1 is the 13:05 draw, so set 0 ends in 01 and set 19 in 1 + 50 = 51.
    runtime.choose("timeSelect", 1);
    EXPECT_EQ(board(0), "A0001");
    EXPECT_EQ(board(7), "H0701");
    EXPECT_EQ(board(19), "T1951");
}

TEST_F(ResultsHistoryTest, APositionListsItsResultInEveryDrawOfTheDay) {
    openHistory();
    // Position 3 covers sets 3 and 13, which fill columns 1 and 2 beside the time in column 0.
    runtime.click("positions/3");
    EXPECT_FALSE(node("mainPanel").shown());
    EXPECT_TRUE(node("indiPanel").shown());
    EXPECT_FALSE(node("timeSelect").usable());
    EXPECT_FALSE(node("viewButton").usable());
    ASSERT_EQ(node("indiPanel/indiParent").rowCount(), 3u);
    EXPECT_EQ(cell(0, 0), "  09:00 AM") << "the time keeps its leading spaces";
    EXPECT_EQ(cell(0, 1), "D0300");
    EXPECT_EQ(cell(0, 2), "N1350");
    EXPECT_EQ(cell(1, 0), "  01:05 PM");
    EXPECT_EQ(cell(2, 2), "N1352");
}

TEST_F(ResultsHistoryTest, ADayWithoutDrawsEmptiesTheBoardAndTheTimes) {
    openHistory();
    // Replaced after opening, so the screen has already shown a day with draws whose time it can
    // keep.
    body = "[]";
    runtime.choose("day", 0);
    runtime.click("viewButton");
    frames(2);
    // The first day goes out as `1`, without a leading zero.
    EXPECT_EQ(http.requests.back().url,
              context.bases.results + "Fun_GET_sp_searchresult_datewise?DRAWDATE1=2026-12-1");
    EXPECT_TRUE(node("timeSelect").options().empty());
    EXPECT_EQ(board(0), "");
    EXPECT_EQ(node("currentTime").text(), "09:00 AM") << "kept from the last day with draws";
}

TEST_F(ResultsHistoryTest, AnUnreachableResultsServerFallsBackToTheLoginScreen) {
    // Must replace the fixture's responder before the screen opens, as opening sends the request.
    http.responder = [](const HttpRequest&) { return HttpResponse{false, 0, {}, "refused"}; };
    openHistory();
    frames(1);
    EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kLogin);
    EXPECT_EQ(state.login.networkError, "Slow Connection Detected");
}

TEST_F(ResultsHistoryTest, ItsButtonsQuitOrReturnToTheLoginScreen) {
    openHistory();
    runtime.click("currentPanel");
    frames(1);
    EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kLogin);
    // The first button left the screen, so it is opened again before the other one is tried.
    openHistory();
    runtime.click("exitResults");
    EXPECT_TRUE(runtime.quitRequested());
}

}  // namespace
}  // namespace dd
