/*
 * Runs the terminal against a started back office and checks points transfers, password change,
 * reports and the shift view from both sides. Each test writes a script of clicks, typed fields
 * and expectations, hands it to terminal() and requires exit code 0. What the screens showed is
 * then confirmed independently, through the command line tool for balances, the text of the PDF
 * for reports and the server's output for refusals. The variable said carries the latest output,
 * which serves both as failure message and as the source balanceOf reads from.
 */
#include <filesystem>
#include <fstream>

#include "EndToEndFixture.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// Transfers, the PIN check, the change of password and the reports, from the terminal's
// account panel and reports screen against the real back office. 1001 and 2002 start with
// 5000 points each; the agent AG-1 has a points account of its own id.
class AccountEndToEndTest : public test::EndToEndFixture {
  protected:
    // Set in the constructor so that it is in place before SetUp starts the back office.
    AccountEndToEndTest() { simulatedTime = true; }
    void SetUp() override {
        addRetailers({{"1001", "5000"}, {"2002", "5000"}, {"AG-1", "0"}});
        startBackOffice({"--always-open"});
    }
    // Signs in and waits for the home screen.
    static std::string home(const std::string& id, const std::string& password) {
        // Suits only sign-ins that should succeed; a refused one has to use signIn, as no home
        // screen follows.
        return signInToHome(id, password);
    }
    // From the home screen to the reports screen's transfer with PIN.
    static std::string sendWithPin(const std::string& to, const std::string& points,
                                   const std::string& pin) {
        // Needs the password panel to be open already. The PIN goes into the script as given, so a
        // trailing space reaches the field, and the closing wait lets the next line check the
        // answer.
        return "type passwordChange/sponsorID " + to + "\ntype passwordChange/points " + points +
               "\ntype passwordChange/pin " + pin +
               "\nclick passwordChange/transferPoints\n"
               "wait 1\n";
    }
    std::string balanceOf(const std::string& id) {
        cli({"retailer", "show", "--db", db(), "--id", id});
        // The label is 9 characters long, so from "balance: 4500" the part after it up to the line
        // end is 4500. Without such a line the result is empty and the caller's comparison fails.
        // The call replaces said, so output of an earlier terminal run has to be checked before
        // it.
        const auto at = said.find("balance: ");
        return at == std::string::npos ? "" : said.substr(at + 9, said.find('\n', at) - at - 9);
    }
};

// Follows the points through the life of a transfer: sending takes them from the sender at once,
// accepting credits the receiver, and rejecting or cancelling returns them to the sender. Each
// part signs in anew and builds on the balances the part before it left behind.
TEST_F(AccountEndToEndTest, TransfersAreSentListedAcceptedOrRejectedAndThePinIsChecked) {
    const std::string toReports =
        "click reports\nwait 1\nexpect-screen Reports\n"
        "click passwordPanel\n";
    // The PIN is the account's own password. Of the four attempts two go through, so the balance
    // falls from 5000 to 4700 and then to 4500.
    ASSERT_EQ(terminal(home("1001", "pw1001") + toReports +
                       // A PIN with a trailing space is not the password: nothing is sent.
                       sendWithPin("2002", "300", "pw1001 ") +
                       "expect passwordChange/responseText text Wrong Pin\n" +
                       // More than the balance: nothing is sent, nothing changes on screen.
                       sendWithPin("2002", "5001", "pw1001") +
                       "expect passwordChange/responseText text Wrong Pin\n" +
                       sendWithPin("2002", "300", "pw1001") +
                       "expect passwordChange/responseText text Points Inserted\n"
                       "expect passwordChange/pointsID text 4700\n" +
                       sendWithPin("2002", "200", "pw1001") +
                       "expect passwordChange/pointsID text 4500\n"),
              0)
        << said;
    // 5000 - 300 - 200: both transfers are already taken off although neither is decided yet.
    EXPECT_EQ(balanceOf("1001"), "4500");
    EXPECT_EQ(balanceOf("2002"), "5000") << "credited only once accepted";

    // 2002 accepts the 300 and rejects the 200; 1001 sees both decided and sends to its agent.
    ASSERT_EQ(terminal(home("2002", "pw2002") +
                       "click accountPanel\nwait 1\n"
                       "expect menuPanel/recievePanel rows 2\n"
                       "expect menuPanel/recievePanel/0/amount text 200\n"
                       "expect menuPanel/recievePanel/1/memberId text PENDING\n"
                       "click menuPanel/recievePanel/1/button\nclick menuPanel/1\nwait 1\n"
                       "expect menuPanel/response text Operation Success\n"
                       "expect menuPanel/balance text 5300\n"
                       "click menuPanel/recievePanel/0/button\nclick menuPanel/2\nwait 1\n"
                       "expect menuPanel/recievePanel/0/memberId text REJECTED\n"
                       "expect menuPanel/recievePanel/1/memberId text ACCEPTED\n"
                       "expect menuPanel/balance text 5300\n"),
              0)
        << said;
    // 4500 + 200. The accepted 300 stays gone and shows up at 2002 as 5000 + 300.
    EXPECT_EQ(balanceOf("1001"), "4700") << "the rejected 200 came back";
    EXPECT_EQ(balanceOf("2002"), "5300");

    // Rows come newest first, so row 0 is the rejected 200 and row 1 the accepted 300. The 4701 is
    // one point over the balance and must add no row, while 700 leaves 4000 and adds a pending row
    // on top. Selecting that row and clicking menuPanel/3 cancels it, which brings back 4700.
    ASSERT_EQ(terminal(home("1001", "pw1001") +
                       "click accountPanel\nwait 1\n"
                       "expect menuPanel/sponsorID text AG-1\n"
                       "expect menuPanel/sentPanel rows 2\n"
                       "expect menuPanel/sentPanel/0/memberId1 text REJECTED\n"
                       "expect menuPanel/sentPanel/1/memberId1 text ACCEPTED\n"
                       "type menuPanel/points 4701\nclick menuPanel/transferPoints\nwait 1\n"
                       "expect menuPanel/sentPanel rows 2\n"
                       "type menuPanel/points 700\nclick menuPanel/transferPoints\nwait 1\n"
                       "expect menuPanel/response text Points Inserted\n"
                       "expect menuPanel/balance text 4000\n"
                       "expect menuPanel/sentPanel rows 3\n"
                       "expect menuPanel/sentPanel/0/memberId1 text PENDING\n"
                       "click menuPanel/sentPanel/0/button\nclick menuPanel/3\nwait 1\n"
                       "expect menuPanel/balance text 4700\n"
                       "click menuPanel/LogOut\nwait 0.5\nexpect-screen Login\n"),
              0)
        << said;
    EXPECT_EQ(balanceOf("1001"), "4700") << "the cancelled 700 came back";
    // The agent had not accepted the 700 before it was cancelled, so nothing was ever credited.
    EXPECT_EQ(balanceOf("AG-1"), "0");
}

// The new password contains an ampersand, so it must come through the change and the later sign-in
// unaltered.
TEST_F(AccountEndToEndTest, AChangedPasswordSignsInAndTheOldOneIsRefused) {
    ASSERT_EQ(terminal(home("1001", "pw1001") +
                       "click reports\nwait 1\nclick passwordPanel\n"
                       "type passwordChange/oldPassword pw1001\n"
                       "type passwordChange/newPassword n3w&pass\n"
                       "type passwordChange/confirmPassword n3w&pass\n"
                       "click passwordChange/updatePassword\n"
                       "wait-until passwordChange/passResult text 10 Password Updated\n"),
              0)
        << said;
    // Looks for the part before the ampersand, so a form with that character escaped would be
    // found as well.
    EXPECT_EQ(said.find("n3w"), std::string::npos) << "the password reached the log";
    EXPECT_EQ(terminal(home("1001", "n3w&pass")), 0) << said;
    // Success here means a refused sign-in: the warning appears and the terminal stays on the
    // login screen, so the script itself still ends with 0.
    EXPECT_EQ(terminal(signIn("1001", "pw1001") +
                       "wait-until exclam shown 10 true\nexpect-screen Login\n"),
              0)
        << said;
}

// No tickets are sold, so the sales figures are zero and the transfer is the one movement. The
// 4700.00 in the second report is 5000 less the 300 sent, although 2002 has not accepted it.
TEST_F(AccountEndToEndTest, BothReportsShowTheLedgerAsRowsAndAsTheirDocument) {
    ASSERT_EQ(terminal(home("1001", "pw1001") + "click reports\nwait 1\nclick passwordPanel\n" +
                       sendWithPin("2002", "300", "pw1001") +
                       "click resultPanel\nwait 1\n"
                       "expect result_tab/claimPanelone rows 1\n"
                       "expect result_tab/claimPanelone/0/qty text 0\n"
                       "expect result_tab/claimPanelone/0/drawpoints text 0.00\n"
                       "expect chart rows 1\n"),
              0)
        << said;
    // Both reports are written to this same path, so the first has to be read before the second
    // run replaces it.
    const fs::path document = privateFolder() / "Ticket.pdf";
    std::string text = pdfText(document);
    for (const char* line : {"Cash Summary", "Retailer ID: 1001", "Sale: 0.00", "Total Sale: 0",
                             "Total At Counter: 0"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    ASSERT_EQ(terminal(home("1001", "pw1001") + "click reports\nwait 1\nclick claimtPanel\nwait 1\n"
                                                "expect claimTab/claimPanelTwo rows 1\n"
                                                "expect claimTab/claimPanelTwo/0/qty text 4700.00\n"
                                                "expect claimTab/claimPanelTwo/0/amount text 0\n"),
              0)
        << said;
    // Reads the file again, as text still holds the first report.
    text = pdfText(document);
    for (const char* line : {"Summarized Ledger", "Purchase Points: 4700.00",
                             "Total Purchase Points : 4700", "Total Net Points : 0"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

TEST_F(AccountEndToEndTest, TheShiftViewMarksATicketOnlyThisTerminalRecorded) {
    // A first sign-in makes this terminal 1001's, so its folders are kept from then on.
    ASSERT_EQ(terminal(home("1001", "pw1001")), 0) << said;
    fs::create_directories(privateFolder() / "card");
    // The number, draw time and total stand in the file name, and the content is no more than a
    // PDF marker, so the row and the 50 in the terminal total must come from the name. The back
    // office has no such ticket, hence its total of 0 and one difference. The stream closes at
    // once, before the terminal starts.
    std::ofstream(privateFolder() / "card" / "999000111222(3_05(50(.pdf") << "%PDF";
    EXPECT_EQ(terminal(home("1001", "pw1001") +
                       "click reports\nwait 1\nclick shiftPanel\nwait 1\n"
                       "expect shiftTab/shiftRows rows 1\n"
                       "expect shiftTab/shiftRows/0/number text 999000111222\n"
                       "expect shiftTab/shiftRows/0/mark text only on this terminal\n"
                       "expect shiftTab/terminalTotal text 50\n"
                       "expect shiftTab/officeTotal text 0\n"
                       "expect shiftTab/differences text 1\n"),
              0)
        << said;
}

TEST_F(AccountEndToEndTest, ATerminalWithoutTheRetailersSessionGetsNothing) {
    // 1001 signs in on one terminal; another, with its own folders, never signs in.
    ASSERT_EQ(terminal(home("1001", "pw1001")), 0) << said;
    // The settings apply to the terminal runs that follow, so the next one starts from a folder
    // without the sign-in made above.
    terminalSettings.insert(terminalSettings.end(),
                            {"--set", "folders.private=" + (folder.path() / "other").string()});
    // The screens are opened directly, without signing in. They do appear, but the report has no
    // rows.
    EXPECT_EQ(terminal("open Reports\nwait 1\nexpect result_tab/claimPanelone rows 0\n"
                       "open ResultsHistory\nwait 1\nexpect-screen ResultsHistory\n"),
              0)
        << said;
    EXPECT_EQ(balanceOf("1001"), "5000");
    // Empty rows alone could also mean that no request was sent; the notice shows that the back
    // office received it and refused. Waiting allows for output that arrives late.
    EXPECT_TRUE(server->waitForLine("notice: refused card16/Fun_GET_SP_CASHSUMMARY_FROMTO"))
        << server->output();
}

}  // namespace
}  // namespace dd
