/*
 * Drives the ticket inquiry panel through a Runtime with a fake HTTP client: a test opens a screen
 * holding the panel, types or scans a number, hands back a reply and compares what the panel's
 * nodes show. The fixture owns the runtime, the server context and the captured log lines. open()
 * has to come before node(), panel() and inquire(), because these work on the current screen. A
 * reply takes effect at the tick after it is handed over, so checks follow that tick. Tests that
 * care what a verdict leaves alone plant recognisable values with earlierVerdict() first.
 */
#include "documents/infoAB.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "support/FakeHttpClient.h"

namespace dd {
namespace {

using Kind = GameServerKind;

// Numbers run from 0 to count - 1: "card-" with 16 gives card-0 to card-15, so a result of 16 is
// the first that names no picture.
std::vector<std::string> pictures(const std::string& stem, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
    return names;
}

// What the verdict part of the panel shows.
struct Shown {
    // Shown state of the `anim` node, which is also the parent of the two pictures below.
    bool anim;
    std::string picture;
    // A picture name too, not a text: the caption is an image in `anim/textIm`.
    std::string caption;
    bool info;
    // Compared even when `info` is false, since a hidden group keeps its text.
    std::string text;
};

// A game screen holding nothing but the inquiry panel in its group `abinfo`.
class PanelScreen : public Screen {
  public:
    // Any kind but HorseGame gets the card pictures, football included. The Screen base is built
    // before `panel`, which is why tasks() and root() can be used to build it. Naming the scan
    // input is what lets a burst of keys find its field when no field has the keyboard.
    PanelScreen(Runtime& runtime, ServerContext& server, Kind game)
        : Screen(runtime, "Game", 5),
          panel(server, tasks(), root().group("abinfo"), game,
                pictures(game == Kind::HorseGame ? "horse-" : "card-", 16), 3) {
        setScanInput("abinfo/scanNum");
    }

    infoAB panel;
};

class InquiryPanelTest : public ::testing::Test {
  protected:
    // The factory for screen 5 runs when the screen is opened, not here, so it reads `game` and
    // `context` through `this` at that moment.
    InquiryPanelTest() : runtime(http) {
        runtime.registerScreen(0, "Login",
                               [](Runtime& r) { return std::make_unique<Screen>(r, "Login", 0); });
        runtime.registerScreen(5, "Game", [this](Runtime& r) {
            return std::make_unique<PanelScreen>(r, context, game);
        });
        // These two values reappear in the expected request addresses, as the user or retailer id
        // and as the base.
        state.login.logedId = "7001";
        state.login.urlFour = "http://game.test/Home/";
        logId = Log::subscribe([this](std::string_view m, LogType) { logged.emplace_back(m); });
    }
    // The subscription holds `this`, so it must end before `logged` is destroyed.
    ~InquiryPanelTest() override { Log::unsubscribe(logId); }

    // `game` is set before the screen is made because the factory reads it. Both calls are needed
    // before currentScreen() is the new screen; the tick then gives it a first frame.
    void open(Kind kind) {
        game = kind;
        runtime.openScreen(5);
        runtime.applyPendingScreen();
        runtime.tick(0.01);
    }
    // The cast is unchecked, so this may be used only while screen 5 is current.
    infoAB& panel() { return static_cast<PanelScreen*>(runtime.currentScreen())->panel; }
    // Paths are relative to the panel's group: "anim/winImage" looks up "abinfo/anim/winImage".
    Node& node(std::string_view path) {
        return runtime.currentScreen()->require(std::string("abinfo/") + std::string(path));
    }
    // Leaves the panel as an earlier inquiry would have, so that what a verdict keeps shows.
    void earlierVerdict() {
        // `anim` starts hidden and the info group shown, so a verdict that shows the one or hides
        // the other must have done so itself.
        node("anim").setShown(false);
        node("ticketInfoText").setShown(true);
        node("anim/winImage").setPicture("earlierPicture");
        node("anim/textIm").setPicture("earlierCaption");
        node("ticketInfoText/scanText").setText("earlier text");
        // Looked up as a pointer and skipped when null, unlike the nodes above, which are
        // required.
        if (Node* winText = runtime.currentScreen()->node("abinfo/ticketInfoText/winText"))
            winText->setText("earlier number");
        // Drops what opening the screen logged, so that a line found later comes from the inquiry.
        logged.clear();
    }
    // A failed ASSERT here returns from this helper only; the calling test goes on.
    void inquire(std::string ticketNumber) {
        runtime.type("abinfo/scanNum", std::move(ticketNumber));
        ASSERT_TRUE(runtime.click("abinfo/scanfunc"));
    }
    // The body is queued first and the tick delivers it. One call hands over one reply.
    void answer(std::string body) {
        http.replyBody(std::move(body));
        runtime.tick(0.01);
    }
    // Matches a whole line, not a part of one.
    bool loggedLine(std::string_view line) const {
        return std::find(logged.begin(), logged.end(), line) != logged.end();
    }

    void expectShown(const Shown& expected) {
        EXPECT_EQ(node("anim").shown(), expected.anim);
        EXPECT_EQ(node("anim/winImage").picture(), expected.picture);
        EXPECT_EQ(node("anim/textIm").picture(), expected.caption);
        EXPECT_EQ(node("ticketInfoText").shown(), expected.info);
        EXPECT_EQ(node("ticketInfoText/scanText").text(), expected.text);
    }

    // Declared before `runtime`, which is built with it and so is also destroyed before it.
    test::FakeHttpClient http;
    Runtime runtime;
    AppState state;
    ServerContext context{runtime, state};
    // Read by the factory for screen 5; open() sets it for each case.
    Kind game = Kind::Card16;
    std::vector<std::string> logged;
    Log::SubscriptionId logId;
};

// The values of earlierVerdict() except that `anim` is now shown: the one change expected from a
// reply whose verdict cannot be used.
const Shown kUnchanged{true, "earlierPicture", "earlierCaption", true, "earlier text"};

TEST_F(InquiryPanelTest, CardAndHorsePanelsAskTheirServerWithTheTypedNumber) {
    for (Kind kind : {Kind::Card16, Kind::HorseGame}) {
        SCOPED_TRACE(static_cast<int>(kind));
        open(kind);
        inquire("88123");
        ASSERT_FALSE(http.requests.empty());
        EXPECT_EQ(http.requests.back().url,
                  "http://game.test/Home/Get_TICKETDETAILS?username=7001&TICKETNUMBER=88123");
        EXPECT_EQ(http.requests.back().timeoutSeconds, 0);
        // Settles the request before the next kind's screen is opened.
        answer("{}");
    }
}

TEST_F(InquiryPanelTest, EveryCardAndHorseVerdictWordShowsItsPictures) {
    struct Case {
        Kind game;
        std::string narration;
        float winAmount;
        Shown shown;
    };
    // The word before the comma picks the pictures and the rest is its detail: "YOU WIN,7" gives
    // card-7, while "ALREADY CLAIMED,Claimed 01-03-2024" gives the text after the comma. Win
    // amounts are shown as whole points, 12.6 as 13 and 0.4 as 0. A win on result 0 is valid and
    // shows card-0.
    const Case cases[] = {
        {Kind::Card16,
         "ALREADY CLAIMED,Claimed 01-03-2024",
         0,
         {true, "alreadyClaimed", "alreadyText", true, "Claimed 01-03-2024"}},
        {Kind::Card16, "YOU WIN,7", 12.6f, {true, "card-7", "winImtext", true, "Win Points : 13"}},
        {Kind::Card16, "YOU WIN,0", 40, {true, "card-0", "winImtext", true, "Win Points : 40"}},
        {Kind::HorseGame,
         "YOU WIN,11",
         0.4f,
         {true, "horse-11", "winImtext", true, "Win Points : 0"}},
        // The info group hides but keeps the earlier text.
        {Kind::Card16, "YOU LOSE", 0, {true, "lost", "lostText", false, "earlier text"}},
        {Kind::HorseGame, "DELETED", 0, {true, "deleted", "deleteText", false, "earlier text"}},
        {Kind::Card16,
         "INVALID TICKET",
         0,
         {true, "invalid", "invalidtext", false, "earlier text"}},
        {Kind::HorseGame,
         "RESULT NOT DECLARED",
         0,
         {true, "notDeclared", "notDecText", false, "earlier text"}},
        {Kind::Card16,
         "INVALID COUNTER",
         0,
         {true, "counter", "invalidtext", false, "earlier text"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.narration);
        open(c.game);
        earlierVerdict();
        inquire("88123");
        // std::to_string writes six decimals, so 12.6 travels as the JSON number 12.600000.
        answer(R"({"Get_TICKETDETAILS_Result":[{"NARRATION":")" + c.narration +
               R"(","WINAMOUNT":)" + std::to_string(c.winAmount) + "}]}");
        expectShown(c.shown);
        // The whole narration is logged, with the part after the comma.
        EXPECT_TRUE(loggedLine(c.narration));
    }
}

TEST_F(InquiryPanelTest, WordsOutsideTheTableShowOnlyTheAnimation) {
    // Matching is exact: another case, a doubled space or an empty word before the comma finds no
    // row.
    for (std::string narration : {"you lose", "YOU  LOSE", "WON", "", ",YOU LOSE"}) {
        SCOPED_TRACE(narration);
        open(Kind::Card16);
        earlierVerdict();
        inquire("88123");
        answer(R"({"Get_TICKETDETAILS_Result":[{"NARRATION":")" + narration + R"("}]})");
        expectShown(kUnchanged);
        // An unknown word is not logged either. The empty narration is left out of this check.
        EXPECT_FALSE(!narration.empty() && loggedLine(narration));
    }
}

TEST_F(InquiryPanelTest, WinWithoutAUsableResultEndsAfterTheAnimationShows) {
    // In turn: no comma, nothing after it, not a number, one past card-15, and below zero. The
    // amount of 50 must not appear as text in any of them.
    for (std::string narration : {"YOU WIN", "YOU WIN,", "YOU WIN,x", "YOU WIN,16", "YOU WIN,-1"}) {
        SCOPED_TRACE(narration);
        open(Kind::Card16);
        earlierVerdict();
        inquire("88123");
        answer(R"({"Get_TICKETDETAILS_Result":[{"NARRATION":")" + narration +
               R"(","WINAMOUNT":50}]})");
        expectShown(kUnchanged);
    }
}

TEST_F(InquiryPanelTest, FailedOrEmptyInquiryLeavesThePanelAsItWas) {
    // `anim` stays false here, unlike in kUnchanged: without a record the animation does not
    // start.
    const Shown asLeft{false, "earlierPicture", "earlierCaption", true, "earlier text"};
    open(Kind::Card16);
    earlierVerdict();
    inquire("88123");
    http.fail("Couldn't connect to server");
    runtime.tick(0.01);
    expectShown(asLeft);
    // The client's message follows "Error" with no space between.
    EXPECT_TRUE(loggedLine("ErrorCouldn't connect to server"));
    EXPECT_EQ(runtime.currentScreen()->buildIndex(), 5);

    // A well-formed reply with an empty list and a body that is not JSON end the same way. The
    // panel needs no new preparation, since the failure before changed nothing.
    for (std::string body : {R"({"Get_TICKETDETAILS_Result":[]})", "<html>502</html>"}) {
        SCOPED_TRACE(body);
        inquire("88123");
        answer(body);
        expectShown(asLeft);
    }
}

TEST_F(InquiryPanelTest, OneCharacterNumberSendsNothing) {
    open(Kind::FootballGame);
    // "é" is one character but two bytes in UTF-8, so the length must be counted in characters for
    // it to be refused.
    for (std::string number : {"", "7", "é"}) {
        SCOPED_TRACE(number);
        inquire(number);
        EXPECT_TRUE(http.requests.empty());
    }
    // Two characters are enough, which puts the limit exactly between "7" and "71".
    inquire("71");
    EXPECT_EQ(http.requests.size(), 1u);
}

TEST_F(InquiryPanelTest, EnterInTheFieldInquiresInEveryGame) {
    for (Kind kind : {Kind::Card16, Kind::HorseGame, Kind::FootballGame}) {
        SCOPED_TRACE(static_cast<int>(kind));
        open(kind);
        // Cleared for each kind so that the count below is of this submit alone.
        http.requests.clear();
        runtime.type("abinfo/scanNum", "4821");
        ASSERT_TRUE(runtime.submit("abinfo/scanNum"));
        ASSERT_EQ(http.requests.size(), 1u);
        // Searching for "=4821" suits both request forms, whose parameter names differ in case and
        // place.
        EXPECT_NE(http.requests.back().url.find("=4821"), std::string::npos);
        answer("{}");
    }
}

// Keys reach the screen one by one, `gap` seconds apart, as they would with no field holding
// the keyboard; "\n" is Enter and "^" a function key.
TEST_F(InquiryPanelTest, OnlyAScannerBurstEndingInEnterGoesToTheFieldAndInquires) {
    struct Case {
        const char* what;
        std::string keys;
        // Seconds that pass before each key, the first one included.
        double gap;
        std::string asked;  // the number sent, empty for no request
    };
    // Gaps of 5 ms and of one 60 Hz frame (about 17 ms) pass as a scanner, 120 ms does not. Two
    // characters are too few here, though a typed inquiry accepts them. In "482^13" the function
    // key breaks the run, so neither the 13 left over nor a joined 48213 may be sent.
    const Case cases[] = {
        {"a scanner's burst", "48213\n", 0.005, "48213"},
        {"one key each frame", "48213\n", 1.0 / 60, "48213"},
        {"a person typing", "48213\n", 0.12, ""},
        {"no Enter at the end", "48213", 0.005, ""},
        {"too short to be a code", "48\n", 0.005, ""},
        {"cut by another key", "482^13\n", 0.005, ""},
        {"letters and digits alike", "ab12\n", 0.005, "ab12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(Kind::Card16);
        runtime.tick(1);  // well apart from the keys of the case before
        http.requests.clear();
        // Old content shows both outcomes: an accepted burst must replace it, not add to it, and a
        // refused one must leave it.
        runtime.type("abinfo/scanNum", "earlier");
        for (const char key : c.keys) {
            runtime.tick(c.gap);
            runtime.keyDown(key == '\n'  ? Key::of(KeyCode::Enter)
                            : key == '^' ? Key::of(KeyCode::F2)
                                         : Key::letterKey(key));
        }
        if (c.asked.empty()) {
            EXPECT_TRUE(http.requests.empty());
            EXPECT_EQ(node("scanNum").text(), "earlier");
            continue;
        }
        ASSERT_EQ(http.requests.size(), 1u);
        EXPECT_EQ(http.requests.back().url,
                  "http://game.test/Home/Get_TICKETDETAILS?username=7001&TICKETNUMBER=" + c.asked);
        EXPECT_EQ(node("scanNum").text(), c.asked);
        // A verdict after a scan has to arrive on the panel just as one after a click does.
        answer(R"({"Get_TICKETDETAILS_Result":[{"NARRATION":"INVALID TICKET"}]})");
        EXPECT_EQ(node("anim/winImage").picture(), "invalid");
    }
}

// Screen 0 is a plain Screen for which no scan input was set, so a burst that would be accepted on
// screen 5 has nowhere to go.
TEST_F(InquiryPanelTest, ScreenWithoutAScanInputIgnoresABurst) {
    runtime.openScreen(0);
    runtime.applyPendingScreen();
    for (const char key : std::string("48213")) {
        runtime.tick(0.005);
        runtime.keyDown(Key::letterKey(key));
    }
    runtime.keyDown(Key::of(KeyCode::Enter));
    runtime.tick(0.01);
    EXPECT_TRUE(http.requests.empty());
}

TEST_F(InquiryPanelTest, FootballPanelAsksByTicketNumberAndWrapsTheBareList) {
    open(Kind::FootballGame);
    // The space has to be escaped: "F 12" becomes F%2012. Football also uses another address, with
    // the ticket number ahead of the retailer id.
    inquire("F 12");
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests.back().url,
              "http://game.test/Home/fun_get_ticketdetails?ticketnumber=F%2012&retailerid=7001");
}

TEST_F(InquiryPanelTest, EveryFootballMessageShowsItsPictures) {
    struct Case {
        std::string record;
        Shown shown;
        std::string winText;
    };
    // A football verdict also resets what it does not use: the text and winning number become
    // empty where a card verdict keeps the earlier text. For the win, "1,2" is shown as "12" and
    // the picture is cleared.
    const Case cases[] = {
        {R"("Message":"Ticket is already Claimed.")",
         {true, "alreadyClaimed", "alreadyText", true, "Ticket is already Claimed."},
         ""},
        // No message is a win.
        {R"("number":"1,2","winningpoints":90)",
         {true, "", "winImtext", true, "Win Points : 90"},
         "12"},
        {R"("Message":"No Winning.")", {true, "lost", "lostText", false, ""}, ""},
        {R"("Message":"Ticket is Cancelled.")", {true, "deleted", "deleteText", false, ""}, ""},
        {R"("Message":"Invalid Ticket.")", {true, "invalid", "invalidtext", false, ""}, ""},
        {R"("Message":"Result not declared yet.")",
         {true, "notDeclared", "notDecText", false, ""},
         ""},
        {R"("Message":"Invalid Counter.")", {true, "counter", "invalidtext", false, ""}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        open(Kind::FootballGame);
        earlierVerdict();
        inquire("88123");
        // Football replies are a bare list with no named result around it. Message decides the
        // verdict; NARRATION is just logged.
        answer("[{" + c.record + R"(,"NARRATION":"narration of 88123"}])");
        expectShown(c.shown);
        EXPECT_EQ(node("ticketInfoText/winText").text(), c.winText);
        EXPECT_TRUE(loggedLine("narration of 88123"));
    }
}

TEST_F(InquiryPanelTest, FootballMessageOutsideTheTableShowsOnlyTheAnimation) {
    open(Kind::FootballGame);
    earlierVerdict();
    inquire("88123");
    // Differs from "No Winning." in case alone, which is enough to miss the table.
    answer(R"([{"Message":"no winning.","NARRATION":"narration of 88123"}])");
    expectShown(kUnchanged);
    EXPECT_EQ(node("ticketInfoText/winText").text(), "earlier number");
}

TEST_F(InquiryPanelTest, GifDoneHidesTheVerdictButKeepsItsPictures) {
    open(Kind::Card16);
    inquire("88123");
    answer(R"({"Get_TICKETDETAILS_Result":[{"NARRATION":"ALREADY CLAIMED,on 1 March"}]})");
    ASSERT_TRUE(runtime.click("abinfo/gifDone"));
    // Both groups are hidden, yet pictures and text stay set underneath.
    expectShown({false, "alreadyClaimed", "alreadyText", false, "on 1 March"});
}

TEST_F(InquiryPanelTest, LaterReplyDecidesWhatIsShown) {
    open(Kind::HorseGame);
    inquire("88123");
    // A second inquiry is accepted while the first is still waiting. The replies then arrive in
    // turn, and the second overwrites "lost" with "deleted".
    inquire("88124");
    answer(R"({"Get_TICKETDETAILS_Result":[{"NARRATION":"YOU LOSE"}]})");
    answer(R"({"Get_TICKETDETAILS_Result":[{"NARRATION":"DELETED"}]})");
    EXPECT_EQ(node("anim/winImage").picture(), "deleted");
}

TEST_F(InquiryPanelTest, LatestResultsStripFollowsTheGame) {
    const std::vector<std::string> cardResults = {"3", "15", "x", "9"};
    const std::vector<std::string> times = {"10:00", "10:05", "10:10", "10:15"};
    struct Case {
        Kind game;
        std::vector<std::string> splitArray;
        std::vector<std::string> labels;
        std::vector<std::string> pictures;
    };
    // Cards take their labels from `times` and their pictures from the results, horses take
    // pictures alone, and football puts its results in as labels. The fourth entry of each list
    // has no slot, as the strip has three rows.
    const Case cases[] = {
        // A result that names no picture leaves its slot's picture alone.
        {Kind::Card16, cardResults, {"10:00", "10:05", "10:10"}, {"card-3", "card-15", "old"}},
        {Kind::HorseGame, cardResults, {"old", "old", "old"}, {"horse-3", "horse-15", "old"}},
        {Kind::FootballGame,
         {"10:00  12", "10:05  7", "10:10  0", "10:15  3"},
         {"10:00  12", "10:05  7", "10:10  0"},
         {"old", "old", "old"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.game));
        open(c.game);
        Node& strip = node("latestResults");
        ASSERT_EQ(strip.rowCount(), 3u);
        // Marks each slot so that one left alone can be told from one set to empty.
        for (std::size_t i = 0; i < 3; ++i) {
            strip.row(i).child("texts")->setText("old");
            strip.row(i).child("image")->setPicture("old");
        }
        panel().results(c.splitArray, times);
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(strip.row(i).child("texts")->text(), c.labels[i]);
            EXPECT_EQ(strip.row(i).child("image")->picture(), c.pictures[i]);
        }
    }
}

TEST_F(InquiryPanelTest, ShorterResultListsFillOnlyTheSlotsTheyReach) {
    open(Kind::Card16);
    // With one result, slot 0 is filled and the later slots keep the empty label and picture they
    // started with.
    panel().results({"4"}, {"9:55"});
    Node& strip = node("latestResults");
    EXPECT_EQ(strip.row(0).child("texts")->text(), "9:55");
    EXPECT_EQ(strip.row(0).child("image")->picture(), "card-4");
    EXPECT_EQ(strip.row(1).child("texts")->text(), "");
    EXPECT_EQ(strip.row(2).child("image")->picture(), "");
}

}  // namespace
}  // namespace dd
