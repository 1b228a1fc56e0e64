/*
 * Drives the draw controller through the life of a draw: opening, betting, sending a ticket, bet
 * close, draw end, result, winnings, pause and the restore of a held ticket. Tests script the
 * replies, open the game, act on the board and step frames, in which replies are taken up and the
 * clock moves. A ticket takes two requests in turn, one for its number and one for the sale, so
 * its outcome shows after two frames and the sent bet is stored one frame later. Loops reopen the
 * screen for each case.
 */
#include <filesystem>
#include <fstream>
#include <iterator>

#include "apiMainFixture.h"
#include "documents/LotteryTicketDocument.h"
#include "lottery/advanceBet.h"
#include "support/SaleReplies.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

class apiMainTest : public test::apiMainFixture {
  protected:
    // Several paths end on the login build index, so a bare screen is registered there for them to
    // open.
    apiMainTest() {
        runtime.registerScreen(screens::kLogin, "Login", [](Runtime& r) {
            return std::make_unique<Screen>(r, "Login", screens::kLogin);
        });
    }
    // The reply is scripted before opening because the screen asks for it at once. Two frames run
    // here, so slightly less than secondsLeft remains afterwards.
    void openBetting(int index, double secondsLeft = 120) {
        setDraw(secondsLeft);
        openGame(index);
        frames(1);
    }
    std::string keys() {
        std::string text;
        for (const auto& [k, q] : board().betvalue()) text += k + "=" + std::to_string(q) + " ";
        return text;
    }
    std::string readFile(const std::string& name) {
        std::ifstream in(context.folders.privateStorage / name);
        std::string text;
        // Reads up to a NUL character, which the stored text lists do not contain, and so takes in
        // the whole file. A file that does not exist gives an empty text.
        std::getline(in, text, '\0');
        return text;
    }
    static std::string bytesOf(const fs::path& file) {
        // Binary mode keeps the bytes unchanged, since documents are compared byte for byte.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<fs::path> documents(const std::string& edition) const {
        std::vector<fs::path> files;
        const auto dir = context.folders.privateStorage / edition;
        // Iterating over a folder that does not exist would throw; here it counts as holding no
        // documents.
        if (!fs::exists(dir)) return files;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() == ".pdf") files.push_back(entry.path());
        }
        return files;
    }
};

TEST(DrawClockTextTest, WholeMinutesAndSecondsWithTwoDigits) {
    // 545 seconds are 9 minutes and 5 seconds. The fraction of 247.9 is dropped rather than
    // rounded up, and a negative rest is shown as zero.
    const std::pair<double, const char*> cases[] = {{545, "09:05"},   {600, "10:00"},
                                                    {247.9, "04:07"}, {750, "12:30"},
                                                    {0, "00:00"},     {-2, "00:00"}};
    for (const auto& [seconds, text] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(drawClockText(seconds), text);
    }
}

TEST_F(apiMainTest, OpeningPointsAtTheEditionServerAndTakesTheClockFromTheReply) {
    const std::pair<int, const char*> editions[] = {
        {screens::kVorla, "http://bo.test/vorla/Home/"},
        {screens::kHockey, "http://bo.test/hockey/Home/"}};
    for (const auto& [index, base] : editions) {
        SCOPED_TRACE(index);
        // Emptied for each edition so that the counts of one request below belong to this opening
        // alone.
        http.requests.clear();
        openGame(index);
        EXPECT_EQ(state.login.url, base);
        EXPECT_EQ(state.login.sceneBack, index);
        EXPECT_TRUE(fs::is_directory(context.folders.privateStorage / "hockey"));
        EXPECT_TRUE(fs::is_directory(context.folders.privateStorage / "vorla"));
        EXPECT_EQ(requestsTo(std::string(base) + "Fun_sp_lastresult/?RETAILERID=1001"), 1u);
        EXPECT_EQ(requestsTo(std::string(base) + "GetSP_GET_POINT_BALANCE/?username=1001"), 1u);
        frames(1);
        EXPECT_EQ(node("playerID").text(), "1001");
        EXPECT_EQ(node("mainMoneyText").text(), "1000");
        EXPECT_EQ(node("nextDrawText").text(), "3:02");
        // The frames already run take a little off the 120 seconds, and dropping the fraction then
        // gives 01:59.
        EXPECT_EQ(node("timetext").text(), "01:59");
        EXPECT_FALSE(game().firstFrame);
    }
}

TEST_F(apiMainTest, BetCloseDiscardsAnUnsentBetAndKeepsASentOne) {
    for (const bool sent : {false, true}) {
        SCOPED_TRACE(sent);
        // Betting closes below ten seconds. Starting at 11 leaves time to place and send the bet
        // before the 1.1 seconds further down cross that limit.
        openBetting(screens::kVorla, 11);
        board().multipleSelect(7, 5);
        ASSERT_GT(board().betMoney(), 0);
        if (sent) {
            click("showList");
            frames(2);
            ASSERT_EQ(node("ticketNumPrint").text(), "Ticket Saved");
        }
        runFor(1.1);
        EXPECT_LT(game().timer, 10);
        EXPECT_TRUE(board().blocked());
        EXPECT_FALSE(node("showList").usable());
        // An unsent bet is thrown away at the close, while a sent one stays on the board for the
        // result.
        EXPECT_EQ(board().betMoney() > 0, sent);
        EXPECT_TRUE(game().oneTime);
    }
}

TEST_F(apiMainTest, DrawEndWaitsTheEditionsPauseThenAsksForTheResult) {
    // The pause between draw end and result request differs by edition: two seconds for Vorla,
    // three for hockey.
    for (const auto& [index, wait] :
         {std::pair{screens::kVorla, 2.0}, std::pair{screens::kHockey, 3.0}}) {
        SCOPED_TRACE(index);
        openBetting(index, 1);
        runFor(1.1);
        // The clock has restarted from about 300 seconds by itself, before any reply about the new
        // draw.
        EXPECT_EQ(game().timer > 298, true);
        const auto before = requestsTo("Fun_sp_lastresult");
        // About 0.1 seconds of the pause are already used, so this stops just short of its end,
        // and the next 0.4 seconds carry it over.
        runFor(wait - 0.2);
        EXPECT_EQ(requestsTo("Fun_sp_lastresult"), before);
        runFor(0.4);
        EXPECT_EQ(requestsTo("Fun_sp_lastresult"), before + 1);
    }
}

// Hockey compares the reply with the draw it knows. A new draw switches to the second camera for
// the kick; an unchanged one leaves the first camera on and makes the game ask again after another
// pause.
TEST_F(apiMainTest, HockeyStartsTheKickOnlyWhenTheServerShowsTheNewDraw) {
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved);
        openBetting(screens::kHockey, 1);
        runFor(1.1);
        // Without this call the server goes on describing the old draw, which is the case of a
        // server running behind.
        if (moved) setDraw(299, 0, 0, "000777");
        const auto before = requestsTo("Fun_sp_lastresult");
        // Slightly more than hockey's three-second pause, enough for one request and its reply.
        runFor(3.2);
        ASSERT_EQ(requestsTo("Fun_sp_lastresult"), before + 1);
        EXPECT_EQ(node("camTwo").shown(), moved);
        EXPECT_EQ(node("camOne").shown(), !moved);
        EXPECT_FALSE(game().oneTime);
        runFor(3.2);
        // Not moved on: asked again after the wait, and only once.
        EXPECT_EQ(requestsTo("Fun_sp_lastresult"), before + (moved ? 1 : 2));
    }
}

TEST_F(apiMainTest, VorlaNewDrawClearsTheSentBetAndOpensBetting) {
    openBetting(screens::kVorla, 11);
    board().multipleSelect(7, 5);
    click("showList");
    frames(2);
    // Runs past both the bet close and the draw end, with the sent bet still on the board.
    runFor(11.1);
    // Has to be scripted before the two-second pause ends, because the request goes out at that
    // moment.
    setDraw(299);
    runFor(2.2);
    EXPECT_EQ(board().betMoney(), 0);
    EXPECT_FALSE(board().blocked());
    EXPECT_TRUE(node("showList").usable());
    EXPECT_GT(game().timer, 290);
}

TEST_F(apiMainTest, ReplyClosingFarAheadOfTheDeviceClockOpensTheLoginScreen) {
    // The device reads 15:00; the login screen is told when the next draw is 5 minutes away.
    struct Case {
        double secondsLeft;
        int screen;
        std::string said;
    };
    // The limit is 300 seconds. With 301 the login screen is told the closing time less five
    // minutes, 15:00:01, shown as 15:00. In the last case the draw closes at 8:05 the next day, so
    // betting opens at 8:00.
    const Case cases[] = {{301, screens::kLogin, "Betting opens at 15:00"},
                          {299, screens::kVorla, ""},
                          {17 * 3600 + 300, screens::kLogin, "Betting opens at 8:00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsLeft);
        // The text lives in the shared state and would otherwise carry over from the case before.
        state.login.networkError.clear();
        setDraw(c.secondsLeft);
        openGame(screens::kVorla);
        frames(2);
        EXPECT_EQ(runtime.currentScreen()->buildIndex(), c.screen);
        EXPECT_EQ(state.login.networkError, c.said);
    }
}

TEST_F(apiMainTest, WinningsAreRoundedHalfToEvenAndWaitForTheTake) {
    // 12.5 lies exactly between two whole numbers and goes to the even one, 12; rounding halves up
    // would give 13.
    setDraw(120, 12.5f);
    openGame(screens::kVorla);
    frames(1);
    EXPECT_FLOAT_EQ(game().remMoney, 12);
    EXPECT_EQ(node("result").text(), "12");
    EXPECT_TRUE(node("takeButton").usable());
    EXPECT_EQ(node("takeMoneyAnim").state(), "takeMoneyHighlight");
    // While winnings wait to be taken, the clock stands at 30 seconds and the board is blocked.
    EXPECT_FALSE(game().timeBool);
    EXPECT_DOUBLE_EQ(game().timer, 30);
    EXPECT_TRUE(board().blocked());

    // The server now reports no winnings; otherwise a later result reply would bring the same
    // amount up again.
    setDraw(120);
    click("takeButton");
    frames(2);
    // The rounded amount is claimed, not the 12.5 the server reported.
    EXPECT_EQ(requestsTo("Fun_sp_update_ticket/?winval=12&retailerid=1001"), 1u);
    EXPECT_EQ(node("mainMoneyText").text(), "1150");
    EXPECT_FALSE(node("takeButton").usable());
    EXPECT_FALSE(node("takeGlow").shown());
    EXPECT_EQ(node("takeMoneyAnim").state(), "New State");
    EXPECT_EQ(node("result").text(), "");
    EXPECT_FLOAT_EQ(game().remMoney, 0);
    EXPECT_TRUE(game().timeBool);
    EXPECT_FALSE(board().blocked());
}

TEST_F(apiMainTest, ResultLabelsOfBothEditions) {
    // In a Vorla piece the first three digits choose the label and the last two are its text:
    // 01711 puts 11 on label 17. Label 3 occurs in both draws and keeps the 05 of the newer one.
    // The blank last piece is skipped.
    setDraw(120, 0, 0, "00305,01711", "00399,00812, ");
    openGame(screens::kVorla);
    frames(1);
    EXPECT_EQ(node("resultText/3").text(), "05");
    EXPECT_EQ(node("resultText/17").text(), "11");
    EXPECT_EQ(node("resultText/8").text(), "12");
    EXPECT_EQ(node("resultText/0").text(), "");

    setDraw(120, 0, 0, "000123", "000456");
    openGame(screens::kHockey);
    frames(1);
    // Hockey shows each result whole, the newest draw first.
    EXPECT_EQ(node("resultText/0").text(), "000123");
    EXPECT_EQ(node("resultText/1").text(), "000456");
    EXPECT_EQ(game().resultNum, "000123");
}

// Checks the three parallel lists sent for a hockey bet. The key's form decides the kind: a star
// first is BP, last FP, in the middle SP; a trailing B is BOX and plain digits are STRAIGHT. Stars
// and the B are left out of the number.
TEST_F(apiMainTest, HockeyEncodingOfStraightBoxAndPairs) {
    openBetting(screens::kHockey);
    struct Case {
        const char* names;
        const char* values;
        const char* number;
        const char* qty;
        const char* kind;
    };
    // Quantities are multiplied by hockey's ten points, so 4 becomes 40. The second case comes out
    // in another order than it went in, because the bet table is sorted by key and the star sorts
    // before digits: 30* precedes 307.
    const Case cases[] = {
        {"*07,307,307B,", "1,4,2,", "07,307,307,", "10,40,20,", "BP,STRAIGHT,BOX,"},
        {"307,30*,", "3,1,", "30,307,", "10,30,", "FP,STRAIGHT,"},
        {"3*7,", "2,", "37,", "20,", "SP,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        // The board is emptied so that keys from the previous case do not get into the lists.
        board().clearFunc();
        ASSERT_TRUE(board().restoreBetTable(c.names, c.values));
        ASSERT_TRUE(game().encodeBet());
        EXPECT_EQ(game().infoToSend, c.number);
        EXPECT_EQ(game().qtytosend, c.qty);
        EXPECT_EQ(game().onetosend, c.kind);
    }
}

TEST_F(apiMainTest, VorlaEncodingWritesTheSetPositionWithTwoDigits) {
    openBetting(screens::kVorla);
    // The set letter becomes its position counted from zero, always two digits wide: J is 09, K is
    // 10 and T is 19. The cell number follows, so K07 gives 1007.
    const std::pair<const char*, const char*> cases[] = {{"A05,", "0005,"},
                                                         {"I23,", "0823,"},
                                                         {"J23,", "0923,"},
                                                         {"K07,", "1007,"},
                                                         {"T99,", "1999,"}};
    for (const auto& [names, number] : cases) {
        SCOPED_TRACE(names);
        board().clearFunc();
        ASSERT_TRUE(board().restoreBetTable(names, "3,"));
        ASSERT_TRUE(game().encodeBet());
        EXPECT_EQ(game().infoToSend, number);
        // Unlike hockey, the quantity is sent as it is, without the edition's points.
        EXPECT_EQ(game().qtytosend, "3,");
        EXPECT_EQ(game().onetosend, "A,");
    }
}

TEST_F(apiMainTest, VorlaLowBalanceRefusesABetItCannotCover) {
    // Ten units at Vorla's two points cost 20, so a balance of 19 falls one short and 20 is just
    // enough.
    for (const auto& [balance, sent] : {std::pair{"19", false}, std::pair{"20", true}}) {
        SCOPED_TRACE(balance);
        bodies["GetSP_GET_POINT_BALANCE"] = std::string(R"([{"BALANCE_POINTS":)") + balance + "}]";
        // Cleared so that the save count covers this case only.
        http.requests.clear();
        openBetting(screens::kVorla);
        board().multipleSelect(7, 10);
        ASSERT_EQ(board().betMoney(), 10);
        click("showList");
        frames(2);
        EXPECT_EQ(node("lowBalance").shown(), !sent);
        EXPECT_EQ(requestsTo("SaveTicket_advance10"), sent ? 1u : 0u);
        if (!sent) {
            // The refused bet is also removed from the board, and has to be entered again.
            EXPECT_EQ(board().betMoney(), 0);
        }
    }
}

TEST_F(apiMainTest, SavedTicketSendsTheFormAndWritesItsDocument) {
    openBetting(screens::kHockey);
    board().multipleSelect(7, 3);
    // Taken before sending, to compare with the file written later.
    const std::string names = board().betNamesText();
    click("showList");
    frames(2);
    const auto saves = requestsOf("SaveTicket_advance10/");
    ASSERT_EQ(saves.size(), 1u);
    const HttpRequest& save = *saves[0];
    EXPECT_EQ(formField(save, "drawtime"), "15:02");
    // The ticket is for the draw after the last one reported, so 4711 becomes 4712.
    EXPECT_EQ(formField(save, "drawid"), "4712");
    EXPECT_EQ(formField(save, "retailerid"), "1001");
    EXPECT_EQ(formField(save, "ticketnumber"), "7001");
    EXPECT_EQ(formField(save, "totalqty"), node("betText").text());
    EXPECT_EQ(formField(save, "totalpoints"), node("betDoubleText").text());
    EXPECT_EQ(formField(save, "number"), formField(save, "numbers1"));
    EXPECT_EQ(formField(save, "point"), formField(save, "setnames"));
    // Three units times hockey's ten points.
    EXPECT_EQ(formField(save, "qty"), "30,");
    EXPECT_EQ(formField(save, "IMEIno"), "dev-0001");
    EXPECT_EQ(node("ticketNumPrint").text(), "Ticket Saved");
    EXPECT_TRUE(node("betSent").shown());
    // The new balance comes from the sale reply itself, and the shared balance takes it over as
    // well.
    EXPECT_EQ(node("mainMoneyText").text(), "900");
    EXPECT_FLOAT_EQ(state.mainMoney, 900);
    EXPECT_TRUE(board().blocked());
    EXPECT_GT(board().betMoney(), 0);
    EXPECT_EQ(documents("hockey").size(), 1u);
    // The sent bet is stored after the frame that shows the outcome, off the sale's way.
    EXPECT_EQ(prefs->getString("Hbet"), "");
    frames(1);
    EXPECT_EQ(readFile("hockeyname.txt"), names);
    EXPECT_EQ(readFile("hockeyvalue.txt"), "3,");
    EXPECT_EQ(prefs->getString("Hbet"), node("betDoubleText").text());
    // The notice disappears after about three seconds, but the board stays blocked and the outcome
    // text stays, since the sent bet still waits for its draw.
    runFor(3.2);
    EXPECT_FALSE(node("betSent").shown());
    EXPECT_TRUE(board().blocked());
    EXPECT_EQ(node("ticketNumPrint").text(), "Ticket Saved");
}

// The ticket's document is laid out while the sale is being stored, from the ticket as sent;
// it is written, and "Ticket Saved" shown, only once the server has accepted the sale. The file
// is the one the document writes for the ticket the board shows after the reply.
TEST_F(apiMainTest, TheTicketDocumentIsWrittenOnlyOnceTheSaleIsAccepted) {
    const auto answering = http.responder;
    for (const auto& [index, folder] :
         {std::pair{screens::kVorla, "vorla"}, std::pair{screens::kHockey, "hockey"}}) {
        for (const auto& c : test::kSaleReplyCases) {
            SCOPED_TRACE(std::string(folder) + ": " + c.name);
            // The case before took the responder away, so it is put back before the screen sends
            // its opening requests.
            http.responder = answering;
            openBetting(index);
            board().multipleSelect(7, 3);
            board().multipleSelect(12, 2);
            click("showList");
            // The ticket number is answered; the sale stays with the server.
            http.responder = nullptr;
            frames(1);
            ASSERT_EQ(http.pendingCount(), 1u);
            ASSERT_NE(http.requests.back().url.find("SaveTicket_advance10/"), std::string::npos);
            // Gives the layout of the document time to run while the sale is unanswered; nothing
            // may appear on disk or as an outcome yet.
            frames(3);
            EXPECT_NE(node("ticketNumPrint").text(), "Ticket Saved");
            EXPECT_FALSE(node("betSent").shown());
            EXPECT_TRUE(documents(folder).empty());

            // Ends the held sale in the way the case asks for, with one body for a refusal and one
            // for an acceptance.
            test::endSale(c.reply, http, runtime, R"({"Balance":1000,"Status":"False"})",
                          R"({"Balance":900,"Status":"True"})");
            frames(2);
            ASSERT_EQ(documents(folder).size(), c.documents);
            if (*c.shown) {
                EXPECT_EQ(node("ticketNumPrint").text(), c.shown);
            }
            // A sale that was not accepted has no document to compare.
            if (c.documents == 0) continue;
            const fs::path written = documents(folder)[0];
            const std::string sold = bytesOf(written);
            ASSERT_FALSE(sold.empty());
            // The first file is removed so that the same path can exist again only if the direct
            // call below writes it.
            fs::remove(written);
            LotteryTicket ticket;
            ticket.tickNum = "7001";
            ticket.time = "15:02";
            // An accepted sale leaves the bet on the board, so the ticket can be rebuilt from what
            // is shown.
            ticket.betvalue = board().betvalue();
            ticket.betMoney = board().betMoney();
            ticket.betDoubleText = node("betDoubleText").text();
            ticket.logedId = "1001";
            // An empty result means the document was written without an error.
            ASSERT_EQ(game().printThousand().GenerateFile(ticket), std::nullopt);
            ASSERT_EQ(documents(folder), std::vector<fs::path>{written});
            EXPECT_EQ(bytesOf(written), sold) << "not the document the accepted ticket had";
        }
    }
}

// The print of a saved ticket starts with the frame after "Ticket Saved"; that frame comes
// before the screen can close, so leaving the screen at once still prints the ticket.
TEST_F(apiMainTest, ATicketSavedJustBeforeTheScreenIsLeftIsStillPrinted) {
    openBetting(screens::kVorla);
    board().multipleSelect(7, 5);
    click("showList");
    // The number's and the sale's replies arrive between frames, as the sockets wake the app.
    ASSERT_TRUE(runtime.deliverHttpReplies());
    ASSERT_TRUE(runtime.deliverHttpReplies());
    ASSERT_EQ(node("ticketNumPrint").text(), "Ticket Saved");
    const auto written = documents("vorla");
    ASSERT_EQ(written.size(), 1u);
    // Searches the log afresh at each call for the document's path, which appears there once the
    // ticket is printed.
    const auto printed = [&] { return loggedLine(written[0].string()); };
    EXPECT_FALSE(printed()) << "the print is not on the sale's path";
    // The change of screen is requested before the next frame, so that single frame has to do both
    // the printing and the switch.
    runtime.openScreen(screens::kLogin);
    frames(1);
    EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kLogin);
    EXPECT_TRUE(printed());
}

TEST_F(apiMainTest, OnlyExactlyFalseRefusesTheTicket) {
    // The comparison is case-sensitive: lower-case "false" counts as accepted.
    for (const auto& [status, saved] : {std::pair{"False", false}, std::pair{"false", true}}) {
        SCOPED_TRACE(status);
        bodies["SaveTicket_advance10"] =
            std::string(R"({"Balance":900,"Status":")") + status + R"("})";
        openBetting(screens::kVorla);
        board().multipleSelect(7, 5);
        click("showList");
        frames(2);
        EXPECT_EQ(node("ticketNumPrint").text(), saved ? "Ticket Saved" : "Ticket Not Saved");
        // A refusal empties the board and reopens betting at once, while an accepted bet stays and
        // keeps the board blocked.
        EXPECT_EQ(board().betMoney() > 0, saved);
        EXPECT_EQ(board().blocked(), saved);
        EXPECT_EQ(node("showList").usable(), !saved);
        EXPECT_EQ(game().submitBet, saved);
        EXPECT_TRUE(game().taskdone);
        // The last points are the units times Vorla's two points, and stay empty after a refusal.
        EXPECT_EQ(node("lastPoints").text(), saved ? std::to_string(board().betMoney() * 2) : "");
    }
}

TEST_F(apiMainTest, TransportErrorOnTheTicketFallsBackToTheLoginScreen) {
    for (const char* endpoint : {"SaveTicket_Generatenew2", "SaveTicket_advance10"}) {
        SCOPED_TRACE(endpoint);
        // Without a body the fixture answers with a failed reply, so the ticket breaks off at its
        // first request in one case and at its second in the other.
        bodies.erase(endpoint);
        openBetting(screens::kVorla);
        board().multipleSelect(7, 5);
        click("showList");
        frames(3);
        EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kLogin);
        // Both bodies are put back so that the next case fails only at its own endpoint.
        bodies["SaveTicket_Generatenew2"] = R"({"TicketNumber":"7001"})";
        bodies["SaveTicket_advance10"] = R"({"Balance":900,"Status":"True"})";
    }
}

TEST_F(apiMainTest, WinCheckEndsTheResultDisplay) {
    for (const float win : {20.f, 0.f}) {
        SCOPED_TRACE(win);
        openBetting(screens::kVorla);
        board().multipleSelect(7, 5);
        click("showList");
        frames(2);
        // Sets the outstanding winnings directly, so no draw has to be played to reach the check.
        game().remMoney = win;
        click("winCheck");
        EXPECT_FALSE(game().submitBet);
        EXPECT_FALSE(game().oneTime);
        // With winnings left the board stays blocked and the bet stays visible until the take;
        // without any, the bet is cleared, the clock runs and betting opens.
        EXPECT_EQ(board().blocked(), win > 0);
        EXPECT_EQ(node("takeButton").usable(), win > 0);
        EXPECT_EQ(game().timeBool, win <= 0);
        EXPECT_EQ(board().betMoney() > 0, win > 0);
    }
}

TEST_F(apiMainTest, HideButtonsLeaveOnlyThePressedOneUnusable) {
    openBetting(screens::kVorla);
    // The second press also shows that the button pressed before becomes usable again.
    for (const char* pressed : {"1", "0"}) {
        SCOPED_TRACE(pressed);
        click(std::string("hideButtons/") + pressed);
        for (const char* name : {"0", "1", "2"}) {
            EXPECT_EQ(node(std::string("hideButtons/") + name).usable(),
                      std::string(name) != pressed);
        }
    }
}

TEST_F(apiMainTest, UnsafeTicketNumberIsARefusedTicket) {
    // Path characters and an empty number are rejected before the sale is sent, so there is
    // neither a save request nor a document.
    for (const char* number : {"../x", "a/b", ""}) {
        SCOPED_TRACE(number);
        bodies["SaveTicket_Generatenew2"] = std::string(R"({"TicketNumber":")") + number + "\"}";
        http.requests.clear();
        openBetting(screens::kVorla);
        board().multipleSelect(7, 5);
        click("showList");
        frames(2);
        EXPECT_EQ(requestsTo("SaveTicket_advance10/"), 0u);
        EXPECT_EQ(node("ticketNumPrint").text(), "Ticket Not Saved");
        EXPECT_FALSE(game().submitBet);
        EXPECT_TRUE(documents("vorla").empty());
    }
}

TEST_F(apiMainTest, PauseClearsOnlyAnUnsentBet) {
    for (const bool sent : {false, true}) {
        SCOPED_TRACE(sent);
        openBetting(screens::kVorla);
        board().multipleSelect(7, 5);
        if (sent) {
            click("showList");
            frames(2);
        }
        runtime.setApplicationPaused(true);
        frames(1);
        EXPECT_EQ(board().betMoney() > 0, sent);
        // The cover over the screen appears only when the pause dropped an unsent bet.
        EXPECT_EQ(node("disableAll").shown(), !sent);
        const auto before = requestsTo("Fun_sp_lastresult");
        runtime.setApplicationPaused(false);
        frames(2);
        // Coming back asks for the draw state once, since the clock may be out of date after a
        // pause, and the cover is taken away.
        EXPECT_EQ(requestsTo("Fun_sp_lastresult"), before + 1);
        EXPECT_FALSE(node("disableAll").shown());
    }
}

TEST_F(apiMainTest, HeldTicketIsRestoredFromTheFilesAndPreferences) {
    {
        // Each temporary stream is closed at the end of its statement, so both files are complete
        // before the screen reads them.
        std::ofstream(context.folders.privateStorage / "hockeyname.txt") << "307,30*,";
        std::ofstream(context.folders.privateStorage / "hockeyvalue.txt") << "3,1,";
    }
    prefs->setString("Hbet", "40");
    // The draw status of 1 makes the screen restore the stored bet instead of opening with an
    // empty board.
    setDraw(120, 0, 1);
    openGame(screens::kHockey);
    frames(1);
    // Four units in all, which at ten points each match the stored total of 40. The table lists
    // them in key order, not in file order.
    EXPECT_EQ(keys(), "30*=1 307=3 ");
    EXPECT_EQ(node("betText").text(), "40");
    EXPECT_EQ(node("betDoubleText").text(), "40");
    EXPECT_TRUE(board().blocked());
    EXPECT_TRUE(game().submitBet);
    EXPECT_FALSE(node("setsObj/sets/0").usable());
}

TEST_F(apiMainTest, UnreadableStoredBetStopsTheRestoreWithoutHarm) {
    struct Case {
        const char* what;
        const char* names;
        const char* values;
        const char* total;
    };
    // Each case spoils one part of the stored bet: the files, a quantity, the pairing of names
    // with values, or the total. Even with good lists, a bad total leaves the table empty, so
    // there is no partial restore.
    const Case cases[] = {{"no files", nullptr, nullptr, "40"},
                          {"quantity not a number", "307,", "x,", "40"},
                          {"lists of different length", "307,308,", "3,", "40"},
                          {"total not a number", "307,", "3,", "forty"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Files from an earlier case are removed, otherwise the case without files would find
        // them.
        fs::remove(context.folders.privateStorage / "hockeyname.txt");
        fs::remove(context.folders.privateStorage / "hockeyvalue.txt");
        if (c.names) {
            std::ofstream(context.folders.privateStorage / "hockeyname.txt") << c.names;
            std::ofstream(context.folders.privateStorage / "hockeyvalue.txt") << c.values;
        }
        prefs->setString("Hbet", c.total);
        setDraw(120, 0, 1);
        openGame(screens::kHockey);
        frames(1);
        EXPECT_TRUE(board().betvalue().empty());
        // The server still reports a held ticket, so betting stays closed although its content
        // could not be shown.
        EXPECT_TRUE(board().blocked());
        EXPECT_TRUE(loggedContaining("cannot be restored") || loggedContaining("not a number"));
    }
}

// A screen left while its sale is under way still stores the bet it sent.
TEST_F(apiMainTest, TheSentBetIsStoredWhenTheScreenIsLeftMidSale) {
    openBetting(screens::kHockey);
    board().multipleSelect(7, 3);
    const std::string total = node("betDoubleText").text();
    click("showList");
    // Requested before any reply has been taken up, so the sale is still open when the screen
    // goes.
    runtime.openScreen(screens::kLogin);
    frames(3);
    EXPECT_EQ(runtime.currentScreen()->name(), "Login");
    EXPECT_EQ(prefs->getString("Hbet"), total);
    EXPECT_EQ(readFile("hockeyvalue.txt"), "3,");
}

TEST_F(apiMainTest, VorlaRestoreShowsTheStoredRowsAndTotals) {
    openBetting(screens::kVorla);
    click("toggleDisable/fourMult");  // points at four per unit: the restore must keep them
    board().multipleSelect(7, 5);
    click("showList");
    // Two frames complete the ticket and the third stores the bet that the reopened screen will
    // read.
    frames(3);
    const std::string rowZero = node("rowTexts/0").text();
    const std::string total = node("betText").text();
    const std::string points = node("betDoubleText").text();
    // Vorla stores the units here, not the points; at four per unit the two differ, so mixing them
    // up would show.
    ASSERT_EQ(prefs->getString("Tbet"), total);
    ASSERT_EQ(points, std::to_string(std::stoi(total) * 4));

    // Reopens the same edition with the status of a held ticket, so the rows and totals below come
    // from storage.
    setDraw(120, 0, 1);
    openGame(screens::kVorla);
    frames(1);
    EXPECT_EQ(board().betvalue().size(), 1u);
    EXPECT_EQ(node("rowTexts/0").text(), rowZero);
    EXPECT_EQ(node("betText").text(), total);
    EXPECT_EQ(node("betDoubleText").text(), points);
    EXPECT_TRUE(board().blocked());
}

}  // namespace
}  // namespace dd
