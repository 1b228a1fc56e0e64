/*
 * Exercises the results panel of both editions, from the request for a day's draws to the rows and
 * the draw-time choice built from the reply. Each test scripts the reply, opens the panel through
 * the game screen and reads the nodes. Hockey fills one list, while Vorla deals its draws over two
 * columns and also has a main view for a single draw, with one button switching between the views.
 */
#include <string>
#include <tuple>
#include <vector>

#include "apiMainFixture.h"
#include "lottery/LotteryResultsPanel.h"

namespace dd {
namespace {

class LotteryResultsPanelTest : public test::apiMainFixture {
  protected:
    void openPanel(int screen, std::string reply) {
        // Set before the panel opens, because opening sends the request that this body answers.
        bodies["Fun_GET_sp_searchresult_datewise"] = std::move(reply);
        openGame(screen);
        frames(1);
        click("resultsOpen");
        frames(2);
    }
    std::string rowText(const std::string& list, std::size_t row, int label) {
        return node(list + "/" + std::to_string(row) + "/nums/" + std::to_string(label)).text();
    }
};

TEST_F(LotteryResultsPanelTest, OpeningAsksForTodayOnTheEditionsServer) {
    // The clock has to be set before setDraw, which works out its draw time from it.
    clock.local = DateTime{2026, 4, 30, 12, 0, 0, 0};
    setDraw(120);  // the draw state follows the device's date
    openPanel(screens::kHockey, "[]");
    EXPECT_EQ(requestsTo("http://bo.test/hockey/Home/"
                         "Fun_GET_sp_searchresult_datewise?DRAWDATE1=2026-04-30"),
              1u);
    EXPECT_EQ(node("day").options().size(), 30u);
    EXPECT_EQ(node("day").options().front(), "01");
    // The device's own day is preselected: 30 April gives the last of 30 options.
    EXPECT_EQ(node("day").currentOption(), "30");
    EXPECT_TRUE(node("resultPanel").shown());
    EXPECT_FALSE(node("gifObj").shown());
    click("exitResults");
    EXPECT_FALSE(node("resultPanel").shown());
    EXPECT_TRUE(node("gifObj").shown());
    EXPECT_FALSE(node("animationObj").shown());
}

TEST_F(LotteryResultsPanelTest, DayOptionsFollowTheMonth) {
    openPanel(screens::kHockey, "[]");
    // The month choice counts from zero: 1 is February with 29 days, 0 January with 31, 3 April
    // with 30, 7 August with 31 and 10 November with 30.
    const std::pair<int, std::size_t> cases[] = {{1, 29}, {0, 31}, {3, 30}, {7, 31}, {10, 30}};
    for (const auto& [month, days] : cases) {
        SCOPED_TRACE(month);
        ASSERT_TRUE(runtime.choose("month", month));
        EXPECT_EQ(node("day").options().size(), days);
        EXPECT_EQ(node("day").options().back(), std::to_string(days));
    }
}

TEST_F(LotteryResultsPanelTest, HockeyRowShowsTheTimeTenSpacesAndTheResult) {
    openPanel(screens::kHockey,
              R"([{"drawtime":"10:15","result":"000123"},{"drawtime":"10:30","result":"000987"}])");
    ASSERT_EQ(node("indiParent").rowCount(), 2u);
    // The six-character result is shown by its last three characters, so 000123 becomes 123.
    EXPECT_EQ(rowText("indiParent", 0, 0), "10:15          123");
    EXPECT_EQ(rowText("indiParent", 1, 0), "10:30          987");
}

TEST_F(LotteryResultsPanelTest, VorlaSplitsTheDrawsIntoTwoColumnsOfTwoDigitPieces) {
    std::string reply = "[";
    for (int i = 0; i < 5; ++i) {
        // The leading comma makes an empty first piece, and the blank before 017 must not count as
        // part of the number. Each three-digit piece then loses its first digit, giving "05 17 23
        // ".
        reply += std::string(i ? "," : "") + R"({"drawtimeFULL":"10:)" + std::to_string(10 + i) +
                 R"(","result":",005, 017,023"})";
    }
    openPanel(screens::kVorla, reply + "]");
    ASSERT_EQ(node("indiParent").rowCount(), 3u);
    ASSERT_EQ(node("indiParentTwo").rowCount(), 2u);
    // Draws alternate between the columns, so draw 3 is row 1 of the second one, and five draws
    // split into three and two.
    const std::pair<const char*, std::size_t> rows[] = {{"indiParent", 0},
                                                        {"indiParentTwo", 0},
                                                        {"indiParent", 1},
                                                        {"indiParentTwo", 1},
                                                        {"indiParent", 2}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto& [list, row] = rows[i];
        EXPECT_EQ(rowText(list, row, 0), "  10:" + std::to_string(10 + i));
        EXPECT_EQ(rowText(list, row, 1), "05 17 23 ");
    }
    EXPECT_EQ(node("timeSelectText").text(), "10:10");
    EXPECT_TRUE(node("indiPanel").shown());
    EXPECT_FALSE(node("mainPanel").shown());
    // The draw-time choice belongs to the main view and stays unusable while the list view is on
    // top.
    EXPECT_FALSE(node("timesDrop").usable());
    click("currentPanel");
    EXPECT_TRUE(node("mainPanel").shown());
    EXPECT_FALSE(node("indiPanel").shown());
    EXPECT_TRUE(node("timesDrop").usable());
}

TEST_F(LotteryResultsPanelTest, VorlaMainViewShowsTheChosenDrawTimesResult) {
    openPanel(screens::kVorla, R"([{"drawtimeFULL":"10:10","result":",005, 017,023"},)"
                               R"({"drawtimeFULL":"10:25","result":",041,052, 063"},)"
                               R"({"drawtimeFULL":"10:40","result":",078,089,090"}])");
    EXPECT_EQ(node("timesDrop").options(), (std::vector<std::string>{"10:10", "10:25", "10:40"}));
    EXPECT_EQ(node("timeSelectText").text(), "10:10");
    EXPECT_EQ(node("timeResultText").text(), "05 17 23 ");
    // The list view is on top and keeps the draw-time choice unusable.
    EXPECT_FALSE(runtime.choose("timesDrop", 1));
    click("currentPanel");
    // Starts with the last entry because the first is already chosen on opening, so each step is a
    // real change.
    const std::tuple<int, const char*, const char*> cases[] = {
        {2, "10:40", "78 89 90 "}, {1, "10:25", "41 52 63 "}, {0, "10:10", "05 17 23 "}};
    for (const auto& [index, time, pieces] : cases) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(runtime.choose("timesDrop", index));
        EXPECT_EQ(node("timeSelectText").text(), time);
        EXPECT_EQ(node("timeResultText").text(), pieces);
    }

    // A later day without draws leaves nothing of this one in the main view.
    bodies["Fun_GET_sp_searchresult_datewise"] = "[]";
    // Goes back to the list view before another day is chosen.
    click("currentPanel");
    ASSERT_TRUE(runtime.choose("day", 0));
    frames(2);
    EXPECT_TRUE(node("timesDrop").options().empty());
    EXPECT_EQ(node("timeSelectText").text(), "");
    EXPECT_EQ(node("timeResultText").text(), "");
}

TEST_F(LotteryResultsPanelTest, HockeyLeavesTheDrawTimeChoiceEmpty) {
    // The reply also carries the field Vorla reads, so the empty choice comes from the edition and
    // not from absent data.
    openPanel(screens::kHockey, R"([{"drawtime":"10:15","drawtimeFULL":"10:15",)"
                                R"("result":"000123"}])");
    EXPECT_TRUE(node("timesDrop").options().empty());
    EXPECT_EQ(node("timeResultText").text(), "");
}

TEST_F(LotteryResultsPanelTest, VorlaReplyWithoutDrawsOrWithAShortPieceStopsSafely) {
    openPanel(screens::kVorla, "[]");
    EXPECT_EQ(node("indiParent").rowCount(), 0u);
    EXPECT_EQ(node("timeSelectText").text(), "");

    // The one-digit piece 7 is too short to cut. Reading stops there, so 05 is kept and the valid
    // 023 after it is not shown.
    openPanel(screens::kVorla, R"([{"drawtimeFULL":"10:10","result":",005,7,023"}])");
    EXPECT_EQ(rowText("indiParent", 0, 1), "05 ");
    EXPECT_EQ(node("timeResultText").text(), "05 ");
    EXPECT_TRUE(loggedContaining("unreadable result piece"));
}

}  // namespace
}  // namespace dd
