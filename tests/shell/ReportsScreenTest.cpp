/*
 * Runs the reports screen against canned replies and checks the requests it sends, the rows it
 * shows and the PDF it writes. Opening the screen loads the cash summary for today; clicking a tab
 * loads the ledger or the shift comparison, or shows the account forms. A responder answers each
 * request from a table that tests may change at any time, and frames must run before a reply
 * shows. Both reports are written to the same file, so its text belongs to the latest successful
 * load. The last tests call the file name parser and the report line builder directly, with no
 * screen.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "documents/support/PdfTools.h"
#include "shell/ReportDocument.h"
#include "shell/ShiftCheck.h"
#include "shell/resultTab.h"
#include "support/ShellFixture.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// Numbers arrive as text. Points (10 and 5.5) and Play (3 and 1) differ on purpose, so a total
// shows which of the two was added up. Over both days Points give 15.5, COMMISSION 0.775 and
// NETAMOUNT -125.275.
constexpr const char* kCash =
    R"([{"RDATE":"2026-12-21","OEPNING_BALANCE":"0","Points":"10","Play":"3","Winning":"140",)"
    R"("COMMISSION":"0.5","NETAMOUNT":"-130.5","PAYABLEAMOUNT":"-130","PURCHASE":"1000"},)"
    R"({"RDATE":"2026-12-22","OEPNING_BALANCE":"870","Points":"5.5","Play":"1","Winning":"0",)"
    R"("COMMISSION":"0.275","NETAMOUNT":"5.225","PAYABLEAMOUNT":"5.5","PURCHASE":"0"}])";

// Varies only the date and the three values that the document totals. The remaining fields are
// fixed, and the mixed capitals in the keys are part of the reply format, so they have to stay as
// they are.
std::string ledgerRow(const char* date, const char* purchase, const char* winning,
                      const char* net) {
    return std::string(R"({"rDATE":")") + date +
           R"(","POINT":"20","Percentage":"5.00","WINNING":")" + winning +
           R"(","cOMMISSION":"1.00","GrossPAY":"0","Dateid":"1","NetToPayPer":"3.25",)" +
           R"("NETTOPAYRetailer":"1.00","NETTOPAY":")" + net + R"(","Purchase":")" + purchase +
           R"(","OLDOUTSTANDING":"0","CURRENTOUTSTANDING":"0","CURRENTPAID":"0",)" +
           R"("NETOUTSTANDING":"0"})";
}

// The reports screen against canned replies of the two reports (and the account calls of its
// password tab), keyed by endpoint name.
class ReportsScreenTest : public test::ShellFixture {
  protected:
    ReportsScreenTest() {
        state.login.logedId = "1001";
        state.login.password = "pw";
        state.mainMoney = 500.f;
        replies["CASHSUMMARY"] = kCash;
        replies["summarized_ledger"] = "[" + ledgerRow("2026-12-21", "1000", "140", "10") + "," +
                                       ledgerRow("2026-12-22", "0", "0", "20") + "," +
                                       ledgerRow("2026-12-23", "50.5", "7", "5") + "]";
        // Captures this and reads the table at the moment of each request, so a test can replace a
        // reply before opening the screen or between two clicks.
        http.responder = [this](const HttpRequest& request) {
            // The first key found anywhere in the address wins, in the map's alphabetical order. A
            // new key must therefore not occur in the address of another endpoint.
            for (const auto& [part, body] : replies) {
                if (request.url.find(part) != std::string::npos)
                    return HttpResponse{true, 200, body, {}};
            }
            // An address without an entry fails as a transport error, not as an empty reply.
            return HttpResponse{false, 0, {}, "no route"};
        };
    }

    // Opens a fresh screen and gives it two frames to take the reply, fill the rows and write the
    // document. Whatever the opening reads, such as the clock, folders, addresses or replies, must
    // be set before this call.
    void openReports() {
        open(screens::kReports);
        frames(2);
    }
    // The cast is unchecked, so call this only while the reports screen is the current one.
    resultTab& screen() { return static_cast<resultTab&>(*runtime.currentScreen()); }
    fs::path document() const { return context.folders.privateStorage / "Ticket.pdf"; }
    std::string documentText() const { return test::pdfLayoutText(document()); }
    // A folder below a plain file cannot be made or written, whoever runs the test.
    fs::path unwritable(const char* name) const {
        const fs::path blocker = folder.path() / "blocker";
        std::ofstream(blocker) << "x";
        return blocker / name;
    }
    // Row numbers count from 0; the row holder "chart" with row 1 and name "sales" becomes the
    // path chart/1/sales.
    std::string label(const char* rows, std::size_t row, const char* name) {
        return node(std::string(rows) + "/" + std::to_string(row) + "/" + name).text();
    }

    std::map<std::string, std::string> replies;
};

TEST_F(ReportsScreenTest, OpensOnTodayAndLoadsTheCashSummaryFromUrlFour) {
    // Another base than the card16 one the ledger uses, so the address shows which setting the
    // cash summary follows.
    state.login.urlFour = context.bases.football;
    openReports();
    EXPECT_EQ(node("dates/day").currentOption(), "23");
    EXPECT_EQ(node("dates/month").currentOption(), "12");
    // The picker shows two digits of the year, while the request below sends all four.
    EXPECT_EQ(node("dates/year").currentOption(), "26") << "the year the request sends";
    EXPECT_EQ(node("dates/dayTwo").options().size(), 31u);
    // Opening loads the cash summary alone; the other tabs wait for their click.
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests[0].url, context.bases.football +
                                        "Fun_GET_SP_CASHSUMMARY_FROMTO?RETAILERID=1001&d1=23"
                                        "&m1=12&y1=2026&d2=23&m2=12&y2=2026");
    EXPECT_TRUE(node("result_tab").shown());
    EXPECT_FALSE(node("claimTab").shown());
    EXPECT_EQ(node("resultPanel").color(), resultTab::kSelectedButton);
    EXPECT_EQ(node("claimtPanel").color(), resultTab::kDefaultColor);

    // The label names do not say what they hold: Ticket shows the date, qty the Play, points the
    // Winning, status the COMMISSION and drawpoints the NETAMOUNT.
    ASSERT_EQ(node("result_tab/claimPanelone").rowCount(), 2u);
    EXPECT_EQ(label("result_tab/claimPanelone", 0, "Ticket"), "2026-12-21");
    EXPECT_EQ(label("result_tab/claimPanelone", 0, "qty"), "3");
    EXPECT_EQ(label("result_tab/claimPanelone", 0, "points"), "140");
    EXPECT_EQ(label("result_tab/claimPanelone", 0, "status"), "0.50");
    EXPECT_EQ(label("result_tab/claimPanelone", 0, "drawpoints"), "-130.50");
    // The chart rounds to whole numbers, so 5.5 Points appear as 6; the Play of that day is 1.
    EXPECT_EQ(label("chart", 1, "sales"), "6") << "the chart's sales are the Points";
    EXPECT_EQ(label("chart", 0, "winnings"), "140");
    EXPECT_EQ(*screen().path(), document().string());
}

TEST_F(ReportsScreenTest, TheCashSummaryDocumentTotalsTheSaleNotThePlay) {
    openReports();
    const std::string text = documentText();
    ASSERT_FALSE(text.empty());
    // Daily lines carry two decimals, totals as many as they need: the sale is 10 + 5.5 = 15.5,
    // the commission 0.5 + 0.275 = 0.775, and the counter total -130.5 + 5.225 = -125.275.
    for (const char* line :
         {"Cash Summary", "From Date :23-12-2026", "To Date : 23-12-2026",
          "Print Date: 12/23/2026 10:00:00 AM", "Retailer ID: 1001", "Date : 2026-12-21",
          "Sale: 10.00", "Winning: 140.00", "Net Points: -130.50", "Commision: 0.50", "Sale: 5.50",
          "Total Sale: 15.5", "Total Winning: 140", "Total Commision: 0.775",
          "Total At Counter: -125.275"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

TEST_F(ReportsScreenTest, TheLedgerTabShowsItsLabelsAndTotalsTheLastRowsNetPoints) {
    openReports();
    runtime.click("claimtPanel");
    frames(2);
    EXPECT_TRUE(node("claimTab").shown());
    EXPECT_EQ(http.requests.back().url, context.bases.card16 +
                                            "Fun_GET_SP_summarized_ledger?RETAILERID=1001&d1=23"
                                            "&m1=12&y1=2026&d2=23&m2=12&y2=2026");
    ASSERT_EQ(node("claimTab/claimPanelTwo").rowCount(), 3u);
    // Here too the label names differ from their content: status shows POINT, qty the Purchase,
    // drawpoints the WINNING, drawtime the NetToPayPer and amount the NETTOPAY. The amount stays
    // as it was sent, "5", while the others get two decimals.
    const char* rows = "claimTab/claimPanelTwo";
    EXPECT_EQ(label(rows, 2, "Ticket"), "2026-12-23");
    EXPECT_EQ(label(rows, 2, "status"), "20.00");
    EXPECT_EQ(label(rows, 2, "qty"), "50.50");
    EXPECT_EQ(label(rows, 2, "points"), "1.00");
    EXPECT_EQ(label(rows, 2, "drawpoints"), "7.00");
    EXPECT_EQ(label(rows, 2, "DrawDate"), "1.00");
    EXPECT_EQ(label(rows, 2, "drawtime"), "3.25");
    EXPECT_EQ(label(rows, 2, "amount"), "5");
    const std::string text = documentText();
    // Purchases add up to 1000 + 0 + 50.5 = 1050.5 and winnings to 140 + 0 + 7 = 147. The net
    // points are not added: 10, 20 and 5 would make 35, but the total is the last row's 5.
    for (const char* line :
         {"Summarized Ledger", "Purchase Points: 50.50", "Net Points: 10.00",
          "Total Purchase Points : 1050.5", "Total Winning : 147", "Total Net Points : 5"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

TEST_F(ReportsScreenTest, AValueThatIsNoNumberEndsTheLoadWithTheRowsMadeSoFar) {
    // The second row's Points use an exponent, which the strict number reader refuses. The row
    // before it stays on the screen, but no document is written and path() remains empty.
    replies["CASHSUMMARY"] =
        R"([{"RDATE":"a","Points":"1","Play":"1","Winning":"0","COMMISSION":"0","NETAMOUNT":"1"},)"
        R"({"RDATE":"b","Points":"1e3","Play":"1","Winning":"0","COMMISSION":"0","NETAMOUNT":"1"}])";
    openReports();
    EXPECT_EQ(node("result_tab/claimPanelone").rowCount(), 1u);
    EXPECT_FALSE(fs::exists(document()));
    EXPECT_FALSE(screen().path());
    runtime.click("PrintFiles");
    // Without a path, printing ends before it looks for a file, so even the message about a
    // missing file is absent.
    EXPECT_FALSE(loggedLine("file not found")) << "nothing to print";
}

TEST_F(ReportsScreenTest, AnEmptyReplyWritesTheHeaderAndTotalsOfZero) {
    // An empty list is a valid reply, unlike an unreadable value: the document is still written,
    // with zero totals.
    replies["CASHSUMMARY"] = "[]";
    replies["summarized_ledger"] = "[]";
    openReports();
    EXPECT_EQ(node("result_tab/claimPanelone").rowCount(), 0u);
    EXPECT_NE(documentText().find("Total At Counter: 0"), std::string::npos);
    runtime.click("claimtPanel");
    frames(2);
    EXPECT_NE(documentText().find("Total Net Points : 0"), std::string::npos);
}

TEST_F(ReportsScreenTest, AFolderThatCannotBeWrittenShowsTheRowsAndPrintingSaysFileNotFound) {
    // Changed before the screen opens, because the opening already tries to write the document.
    context.folders.privateStorage = unwritable("private");
    openReports();
    EXPECT_FALSE(fs::exists(document()));
    EXPECT_EQ(node("result_tab/claimPanelone").rowCount(), 2u);
    runtime.click("PrintFiles");
    // The path is logged even though writing failed, which sets this case apart from a load that
    // ended early and left nothing to print.
    EXPECT_TRUE(loggedLine(document().string()));
    EXPECT_TRUE(loggedLine("file not found"));
}

// Installed, the data folder is the package's, which the retailer's user cannot write: the
// report is written, and printed, all the same.
TEST_F(ReportsScreenTest, AReadOnlyInstalledDataFolderStillGivesAReportToPrint) {
    context.folders.installedData = unwritable("data");
    openReports();
    ASSERT_TRUE(fs::exists(document()));
    EXPECT_NE(documentText().find("Cash Summary"), std::string::npos);
    runtime.click("PrintFiles");
    EXPECT_TRUE(loggedLine("file found"));
    EXPECT_FALSE(loggedLine("file not found"));
    EXPECT_EQ(printCommand.pending(), 1u) << "the report went to the print command";
}

TEST_F(ReportsScreenTest, ChangingAMonthRebuildsItsDaysKeepingTheChosenDay) {
    // A February date, set before opening, because the first day lists are built from the clock.
    clock.local = DateTime{2026, 2, 10, 9, 0, 0, 0};
    openReports();
    EXPECT_EQ(node("dates/day").options().size(), 30u) << "February opens on 30 days";
    struct Case {
        int day;
        int month;
        std::size_t days;
        std::string chosen;
    };
    // The months are indexes from 0, so 1 is February and 3 is April. The cases build on each
    // other: after February leaves 29 days, asking for 30 can only pick 29, and April keeps that
    // 29. In the last case 31 is chosen, and the shorter February list pulls it back to 29.
    const Case cases[] = {{10, 1, 29, "10"}, {30, 1, 29, "29"}, {30, 3, 30, "29"},
                          {31, 0, 31, "30"}, {31, 6, 31, "31"}, {31, 1, 29, "29"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        Node& day = node("dates/dayTwo");
        // choose takes an index from 0, hence the minus one; the minimum keeps it within the list
        // that the previous case left behind.
        runtime.choose("dates/dayTwo",
                       std::min<int>(c.day, static_cast<int>(day.options().size())) - 1);
        runtime.choose("dates/monthTwo", c.month);
        EXPECT_EQ(day.options().size(), c.days);
        EXPECT_EQ(day.currentOption(), c.chosen);
    }
    // February is already the month here. Choosing it again still rebuilds the list, from the 30
    // days of the opening to 29, and keeps the 10th.
    runtime.choose("dates/month", 1);
    EXPECT_EQ(node("dates/day").options().size(), 29u);
    EXPECT_EQ(node("dates/day").currentOption(), "10");
}

// The shift view's own range picker: it opens on the 1st of the month (to today), and a day
// goes back to the 1st whenever its month changes.
TEST_F(ReportsScreenTest, TheShiftRangeOpensOnTheFirstAndAChangedMonthStartsAtItsFirst) {
    struct Opening {
        DateTime today;
        std::size_t days;
        std::size_t daysTwo;
    };
    // The first day list follows the current month's length at opening, 31 for December and 30 for
    // November.
    const Opening openings[] = {
        {{2026, 12, 23, 9, 0, 0, 0}, 31, 31},
        {{2026, 11, 30, 9, 0, 0, 0}, 30, 30},
        {{2027, 2, 28, 9, 0, 0, 0}, 30, 30},  // February opens on 30 days, as the report dates
    };
    for (const auto& o : openings) {
        SCOPED_TRACE(o.today.month);
        clock.local = o.today;
        openReports();
        EXPECT_EQ(node("shiftTab/reports/day").options().size(), o.days);
        EXPECT_EQ(node("shiftTab/reports/day").currentOption(), "1");
        EXPECT_EQ(node("shiftTab/reports/dayTwo").options().size(), o.daysTwo);
        EXPECT_EQ(node("shiftTab/reports/dayTwo").currentOption(), std::to_string(o.today.day));
        EXPECT_EQ(node("shiftTab/reports/month").index(), o.today.month - 1);
        // The remainder by 100 gives the two digits the picker shows, so 2026 becomes "26".
        EXPECT_EQ(node("shiftTab/reports/yearTwo").currentOption(),
                  std::to_string(o.today.year % 100));
        EXPECT_EQ(node("dates/day").currentOption(), std::to_string(o.today.day))
            << "the report dates keep today";
    }
    // chosenDay and toMonth are both indexes from 0: 14 means the 15th and 1 means February.
    struct Change {
        const char* month;
        const char* day;
        int chosenDay;
        int toMonth;
        std::size_t days;
    };
    runtime.click("shiftPanel");
    // The screen was last opened on a February date, so the first change picks the same month
    // again and still cuts the list from 30 to 29 days.
    const Change changes[] = {{"shiftTab/reports/month", "shiftTab/reports/day", 14, 1, 29},
                              {"shiftTab/reports/month", "shiftTab/reports/day", 20, 6, 31},
                              {"shiftTab/reports/monthTwo", "shiftTab/reports/dayTwo", 27, 3, 30},
                              {"shiftTab/reports/monthTwo", "shiftTab/reports/dayTwo", 9, 0, 31}};
    for (const auto& c : changes) {
        SCOPED_TRACE(std::string(c.month) + " " + std::to_string(c.toMonth));
        // The day is moved off the 1st before the month changes; otherwise a day left alone would
        // look the same as one that was reset.
        runtime.choose(c.day, c.chosenDay);
        runtime.choose(c.month, c.toMonth);
        EXPECT_EQ(node(c.day).options().size(), c.days);
        EXPECT_EQ(node(c.day).currentOption(), "1");
    }
}

TEST_F(ReportsScreenTest, TheShiftViewAsksForItsOwnRange) {
    // The fixture has no entry for this endpoint, so without this line the request would fail as a
    // transport error.
    replies["shift_tickets"] = R"({"Fun_GET_shift_tickets_Result":[]})";
    openReports();
    runtime.click("shiftPanel");
    frames(2);
    EXPECT_FALSE(node("dates").shown()) << "the report dates are not the shift's";
    const std::string base = context.bases.card16 + "Fun_GET_shift_tickets?RETAILERID=1001";
    EXPECT_EQ(http.requests.back().url, base + "&d1=1&m1=12&y1=2026&d2=23&m2=12&y2=2026");
    runtime.choose("shiftTab/reports/day", 4);
    // Index 10 is November, and the change sets the end day back from 23 to 1. That is why the
    // next request carries d2=1 and m2=11.
    runtime.choose("shiftTab/reports/monthTwo", 10);
    runtime.click("shiftTab/load");
    frames(2);
    EXPECT_EQ(http.requests.back().url, base + "&d1=5&m1=12&y1=2026&d2=1&m2=11&y2=2026");
    runtime.click("resultPanel");
    frames(2);
    // Changing the shift range must leave the report dates alone: the cash summary asks for the
    // 23rd to the 23rd again.
    EXPECT_NE(http.requests.back().url.find("&d1=23&m1=12&y1=2026&d2=23"), std::string::npos)
        << "the reports keep their own dates";
}

TEST_F(ReportsScreenTest, TheViewSwitchAndTabsShowTheirParts) {
    openReports();
    runtime.setToggle("winticket", true);
    // The two toggles exclude each other, and the one that is on cannot be used, so a user cannot
    // switch both off.
    EXPECT_FALSE(node("allticket").on());
    EXPECT_TRUE(node("winHeader").shown());
    EXPECT_FALSE(node("allHeader").shown());
    EXPECT_FALSE(node("winticket").usable());
    runtime.setToggle("allticket", true);
    EXPECT_FALSE(node("winticket").on());
    EXPECT_TRUE(node("allHeader").shown());
    runtime.click("passwordPanel");
    EXPECT_TRUE(node("passwordChange").shown());
    EXPECT_FALSE(node("dates").shown());
    EXPECT_EQ(node("passwordPanel").color(), resultTab::kSelectedButton);
    EXPECT_EQ(http.requests.size(), 1u) << "the password tab loads nothing";
    // Closing the password tab goes back to the cash summary tab.
    runtime.click("closeTab");
    frames(2);
    EXPECT_TRUE(node("result_tab").shown()) << "opened afresh";
    // The way out reads its target from the shared state at the click, so it has to be set first.
    state.login.sceneBack = screens::kLogin;
    runtime.click("backToGame");
    frames(1);
    EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kLogin) << "the way out";
}

TEST_F(ReportsScreenTest, TheTransferWithPinIsCheckedHereAndSendsNoPin) {
    replies["get_insert_points"] = R"([{"Status":true,"Message":"Points Inserted","Balance":0}])";
    openReports();
    runtime.click("passwordPanel");
    // Counts transfer requests alone, because the list also holds the cash summary loaded at
    // opening.
    const auto sends = [&] {
        return std::count_if(http.requests.begin(), http.requests.end(), [](const auto& r) {
            return r.url.find("get_insert_points") != std::string::npos;
        });
    };
    struct Case {
        const char* pin;
        const char* points;
        const char* shown;
    };
    // An empty expected text means the input is dropped without a message: no PIN, an amount that
    // is not a whole number, or 501 against a balance of 500. The PIN is compared exactly with the
    // sign-in password "pw", so a trailing space or capitals give Wrong Pin.
    const Case cases[] = {
        {"", "10", ""},    {"pw", "1.5", ""},          {"pw", "x", ""},
        {"pw", "501", ""}, {"pw ", "10", "Wrong Pin"}, {"PW", "10", "Wrong Pin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pin) + "/" + c.points);
        // Emptied for each case, so that a message from the case before cannot pass for this one.
        node("passwordChange/responseText").setText("");
        runtime.type("passwordChange/pin", c.pin);
        runtime.type("passwordChange/points", c.points);
        runtime.click("passwordChange/transferPoints");
        frames(2);
        EXPECT_EQ(node("passwordChange/responseText").text(), c.shown);
    }
    EXPECT_EQ(sends(), 0);
    runtime.type("passwordChange/sponsorID", "2002");
    runtime.type("passwordChange/pin", "pw");
    // Exactly the whole balance, which shows that the limit includes it.
    runtime.type("passwordChange/points", "500");
    runtime.click("passwordChange/transferPoints");
    frames(2);
    // The PIN is checked on the screen and left out of the address.
    EXPECT_EQ(http.requests.back().url,
              context.bases.admin + "get_insert_points?fromid=1001&toid=2002&points=500");
    EXPECT_EQ(node("passwordChange/responseText").text(), "Points Inserted");
    EXPECT_EQ(node("passwordChange/pointsID").text(), "0");
    EXPECT_FLOAT_EQ(state.mainMoney, 0.f);

    // A refused transfer also carries a Balance, here 0. It must not be taken over, so the 100 set
    // below has to remain.
    replies["get_insert_points"] = R"([{"Status":false,"Message":"Invalid Receiver","Balance":0}])";
    state.mainMoney = 100;
    runtime.type("passwordChange/points", "10");
    runtime.click("passwordChange/transferPoints");
    frames(2);
    EXPECT_EQ(node("passwordChange/responseText").text(), "Points not sent: Invalid Receiver");
    EXPECT_FLOAT_EQ(state.mainMoney, 100.f);
    EXPECT_FALSE(loggedContaining("pw&")) << "no PIN anywhere";
}

TEST_F(ReportsScreenTest, TheChangeOfPasswordGoesToUrlAndIsNeverLogged) {
    // A third base address, so the request shows that the password change follows login.url and
    // not the address of either report.
    state.login.url = context.bases.hockey;
    replies["Fun_Change_Password"] = R"([{"Column1":"Password updated."}])";
    openReports();
    runtime.click("passwordPanel");
    runtime.type("passwordChange/oldPassword", "pw");
    runtime.type("passwordChange/newPassword", "n&w");
    runtime.type("passwordChange/confirmPassword", "n&x");
    runtime.click("passwordChange/updatePassword");
    // Two different new passwords are turned down within the click itself, so no frames are run
    // before this check.
    EXPECT_EQ(node("passwordChange/passResult").text(), "New Passwords do not match");
    runtime.type("passwordChange/confirmPassword", "n&w");
    runtime.click("passwordChange/updatePassword");
    frames(2);
    EXPECT_EQ(http.requests.back().url, context.bases.hockey +
                                            "Fun_Change_Password/?retailerid=1001&oldpassword=pw"
                                            "&newpassword=n%26w");
    // The back office's "Password updated." is replaced by the screen's own wording, whereas the
    // refusal further down is shown exactly as received.
    EXPECT_EQ(node("passwordChange/passResult").text(), "Password Updated");
    // The address contains the old and the new password, so not even the endpoint's name may turn
    // up in the log.
    EXPECT_FALSE(loggedContaining("Fun_Change_Password"));
    EXPECT_EQ(state.login.password, "pw") << "the PIN changes at the next sign-in";
    replies["Fun_Change_Password"] = R"([{"Column1":"Invalid Password"}])";
    runtime.click("passwordChange/updatePassword");
    frames(2);
    EXPECT_EQ(node("passwordChange/passResult").text(), "Invalid Password");
    runtime.click("passwordChange/resetPassword");
    for (const char* field : {"oldPassword", "newPassword", "confirmPassword"}) {
        EXPECT_EQ(node(std::string("passwordChange/") + field).text(), "") << field;
    }
}

TEST_F(ReportsScreenTest, TheShiftViewSetsThisTerminalsTicketsBesideTheBackOffices) {
    // Documents as the ticket documents name them: ticket, draw time, total, state.
    for (const char* name : {"111(3_05(150(.pdf", "222(3_10(40(  deleted.pdf",
                             "333(3_15(25(     reprinted.pdf", "444(3_20(10(.pdf"}) {
        // Files in the card folder are matched with back office rows whose game is card16.
        fs::create_directories(context.folders.privateStorage / "card");
        std::ofstream(context.folders.privateStorage / "card" / name) << "%PDF";
    }
    replies["shift_tickets"] =
        R"({"Fun_GET_shift_tickets_Result":[)"
        R"({"number":"111","game":"card16","draw":"4","drawCloses":"2026-12-23 15:05:00","stake":150,"win":140,"paid":true,"deleted":false},)"
        R"({"number":"222","game":"card16","draw":"5","drawCloses":"2026-12-23 15:10:00","stake":40,"win":0,"paid":false,"deleted":false},)"
        R"({"number":"333","game":"card16","draw":"6","drawCloses":"2026-12-23 15:15:00","stake":20,"win":0,"paid":false,"deleted":false},)"
        R"({"number":"555","game":"vorla","draw":"7","drawCloses":"2026-12-23 15:30:00","stake":60,"win":0,"paid":false,"deleted":false}]})";
    // The files were written now; the terminal's clock says today is their day.
    const auto now = std::chrono::system_clock::now();
    clock.utc = now;
    clock.local = DateTime::fromTimePoint(now);
    openReports();
    runtime.click("shiftPanel");
    frames(2);
    EXPECT_TRUE(node("shiftTab").shown());
    // Only the start of the address is compared, because the dates depend on the day the test
    // runs; 21 is the length of the endpoint name.
    EXPECT_EQ(http.requests.back().url.substr(0, context.bases.card16.size() + 21),
              context.bases.card16 + "Fun_GET_shift_tickets");
    // The rows are the union of both sides: four tickets with a document here, plus 555, which
    // only the back office knows.
    ASSERT_EQ(node("shiftTab/shiftRows").rowCount(), 5u);
    struct Case {
        const char* number;
        const char* terminal;
        const char* office;
        const char* mark;
    };
    // A dash stands for the side that lacks the ticket. Ticket 222 has equal stakes and is marked
    // for its deleted state alone, while 333 differs in the stake, 25 against 20.
    const Case cases[] = {
        {"111", "150", "150", ""},
        {"222", "40", "40", "deleted differs: back office no"},
        {"333", "25", "20", "stake differs"},
        {"444", "10", "-", "only on this terminal"},
        {"555", "-", "60", "only at the back office"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].number);
        const auto cell = [&](const char* name) {
            return node("shiftTab/shiftRows/" + std::to_string(i) + "/" + name).text();
        };
        EXPECT_EQ(cell("number"), cases[i].number);
        EXPECT_EQ(cell("terminalStake"), cases[i].terminal);
        EXPECT_EQ(cell("officeStake"), cases[i].office);
        EXPECT_EQ(cell("mark"), cases[i].mark);
    }
    EXPECT_EQ(node("shiftTab/shiftRows/0/win").text(), "140");
    EXPECT_EQ(node("shiftTab/shiftRows/0/paid").text(), "yes");
    // The draw is shown by its time, 3:10, not by the back office's draw number 5.
    EXPECT_EQ(node("shiftTab/shiftRows/1/draw").text(), "3:10");
    EXPECT_EQ(node("shiftTab/terminalTotal").text(), "185") << "150 + 25 + 10, the deleted 40 out";
    // Ticket 222 counts here because the back office does not have it as deleted: 150 + 40 + 20 +
    // 60 = 270.
    EXPECT_EQ(node("shiftTab/officeTotal").text(), "270");
    // One for each row with a mark, which is every row but 111.
    EXPECT_EQ(node("shiftTab/differences").text(), "4");
}

TEST(ShiftCheckTest, DocumentNamesGiveTheTicketOrNothing) {
    struct Case {
        const char* name;
        bool ticket;
        const char* number;
        float stake;
        bool deleted;
    };
    // A name gives a ticket if it has a number in front and a readable stake, which may have
    // decimals as in 12.5. The text after the stake may say deleted, which sets the flag, or
    // reprinted, which leaves it unset.
    const Case cases[] = {
        {"512(3_05(150(.pdf", true, "512", 150.f, false},
        {"512(3_05(150(  deleted.pdf", true, "512", 150.f, true},
        {"512(3_05(12.5(     reprinted.pdf", true, "512", 12.5f, false},
        {"notes.txt", false, "", 0.f, false},
        {"(3_05(150(.pdf", false, "", 0.f, false},
        {"512(3_05(x(.pdf", false, "", 0.f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ticket = ShiftCheck::fromFileName("card16", c.name);
        ASSERT_EQ(ticket.has_value(), c.ticket);
        // The rejected names end here, since an empty optional has no fields to compare.
        if (!ticket) continue;
        EXPECT_EQ(ticket->number, c.number);
        EXPECT_FLOAT_EQ(ticket->stake, c.stake);
        EXPECT_EQ(ticket->deleted, c.deleted);
        // The file name writes the time with an underscore, 3_05, which is read back as 3:05.
        EXPECT_EQ(ticket->drawTime, "3:05");
    }
}

TEST(ReportDocumentTest, LinesAreIndentedBy84SpacesAndRulesAreSpacesAndDashes) {
    const auto lines = ReportDocument::summarizedLedger(
        {"1-12-2026", "2-12-2026", DateTime{2026, 12, 2, 13, 5, 0, 0}, "1001"}, {});
    // With no rows, 13 lines remain, the headings and totals. This must stop the test on failure,
    // because the fixed indexes up to 12 below are not checked by operator[].
    ASSERT_EQ(lines.size(), 13u);
    const auto text = [&](std::size_t i) { return lines[i].phrases.at(0).text; };
    EXPECT_EQ(text(0), std::string(84, ' ') + "Football Game");
    EXPECT_EQ(text(1), std::string(84, ' ') + std::string(69, '-'));
    EXPECT_EQ(text(8), std::string(84, ' ') + std::string(59, '-'));
    // The indent is part of the text and not the same everywhere: this last rule starts after 85
    // spaces, the earlier ones after 84.
    EXPECT_EQ(text(12), std::string(85, ' ') + std::string(59, '-'));
    EXPECT_EQ(lines[0].phrases[0].font.size, 8.f);
    EXPECT_TRUE(lines[0].phrases[0].font.bold);
    // One day's row is passed in, so the fixed indexes below include the lines for that day; other
    // row counts would shift those that follow.
    const auto cash = ReportDocument::cashSummary({"", "", {}, ""}, {{"d", 1, 2, 3, 4}});
    EXPECT_EQ(cash[1].phrases[0].text, std::string(85, ' ') + std::string(69, '-'));
    EXPECT_EQ(cash[8].phrases[0].text, std::string(85, ' ') + std::string(74, '-'));
    EXPECT_EQ(cash[14].phrases[0].text, std::string(76, ' ') + std::string(59, '-'));
}

TEST(ReportDocumentTest, DecimalsAreReadStrictlyAndWrittenFixed) {
    struct Case {
        const char* text;
        bool valid;
        const char* two;
    };
    // Only an optional minus, digits and one decimal point are accepted; exponents, words, inf and
    // an empty text give no value. Rounding to two places turns 0.275 into 0.28, and -0.001
    // becomes 0.00 without the minus sign that printf would keep.
    const Case cases[] = {{"12", true, "12.00"},   {"-130.5", true, "-130.50"},
                          {"0.275", true, "0.28"}, {"", false, ""},
                          {"1e3", false, ""},      {"abc", false, ""},
                          {"1.2.3", false, ""},    {"--1", false, ""},
                          {"inf", false, ""},      {"-0.001", true, "0.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = ReportDocument::parseDecimal(c.text);
        ASSERT_EQ(value.has_value(), c.valid);
        if (value) {
            EXPECT_EQ(ReportDocument::fixedText(*value, 2), c.two);
        }
    }
    // With no decimals the value is rounded, not cut off, and no point is written.
    EXPECT_EQ(ReportDocument::fixedText(12.6f, 0), "13");
}

}  // namespace
}  // namespace dd
