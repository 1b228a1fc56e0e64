/*
 * Checks how the lobby moves between screens and what happens to the objects attached to them.
 * Lobby handlers record a choice that the play button later acts on, while some objects, such as
 * the last-ticket holder, are kept by the runtime and survive a change of screen. Such objects are
 * looked up through the runtime, and those of one screen through that screen. Most effects need at
 * least one frame after the click or change before they can be seen.
 */
#include <gtest/gtest.h>

#include "shell/allval.h"
#include "shell/disableOnenable.h"
#include "shell/dontDestroy.h"
#include "shell/menuCombine.h"
#include "shell/notchSol.h"
#include "support/ShellFixture.h"

namespace dd {
namespace {

class NavigationTest : public test::ShellFixture {
  protected:
    NavigationTest() { registerHomeStandIn(); }
};

TEST_F(NavigationTest, LobbyChoicesSetTheScreenToPlayAndItsPreview) {
    state.login.logedId = "1001";
    open(screens::kLobby);
    EXPECT_EQ(node("id").text(), "1001");
    EXPECT_EQ(node("prevIm").picture(), menuCombine::previews[0]);
    struct Case {
        const char* handler;
        int sceneLoad;
        std::size_t preview;
    };
    // Each handler sets the screen number and the preview together, for example diceScene gives 3
    // and preview 1. soratScene comes last on purpose: it leaves the choice that makes the play
    // button below open kVorla.
    const Case cases[] = {{"diceScene", 3, 1},    {"abScene", 4, 2},    {"wheelScene", 5, 3},
                          {"tweleveScene", 6, 4}, {"HorseScene", 7, 5}, {"soratScene", 2, 0}};
    auto& lobby = static_cast<menuCombine&>(*runtime.currentScreen());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        runtime.click(c.handler);
        EXPECT_EQ(lobby.sceneLoad, c.sceneLoad);
        EXPECT_EQ(node("prevIm").picture(), menuCombine::previews[c.preview]);
    }
    runtime.click("playButton");
    frames(1);
    EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kVorla);
}

TEST_F(NavigationTest, LobbyExitForgetsTheLastTicketsAndSignsOut) {
    open(screens::kLogin);  // the holder starts with the login screen and survives it
    auto* holder = dynamic_cast<allval*>(runtime.findObject("allVal"));
    ASSERT_NE(holder, nullptr);
    holder->laastHorse = "T-1";
    holder->lastwheel = "T-2";
    open(screens::kLobby);
    runtime.click("exitFunc");
    frames(1);
    EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kLogin);
    auto* after = dynamic_cast<allval*>(runtime.findObject("allVal"));
    // Comparing pointers proves that the same holder survived, so its fields can still be read
    // through the earlier pointer.
    EXPECT_EQ(after, holder);
    EXPECT_EQ(holder->laastHorse, "");
    EXPECT_EQ(holder->lastwheel, "");
}

TEST_F(NavigationTest, SecondLastTicketHolderDestroysItselfAndTheFirstKeepsItsValues) {
    open(screens::kLogin);
    auto* first = dynamic_cast<allval*>(runtime.findObject("allVal"));
    ASSERT_NE(first, nullptr);
    first->lastsorat = "kept";
    open(screens::kLogin);  // brings a new holder along
    frames(1);
    EXPECT_EQ(runtime.findObject("allVal"), first);
    // The newcomer has removed itself from its own screen within a frame, while the runtime still
    // finds the first holder.
    EXPECT_EQ(runtime.currentScreen()->findObject("allVal"), nullptr);
    EXPECT_EQ(first->lastsorat, "kept");
}

TEST_F(NavigationTest, SafeAreaChangeReanchorsThePanelOnTheNextFrameOnly) {
    open(screens::kLobby);
    frames(1);
    Node& panel = runtime.currentScreen()->root();
    EXPECT_FLOAT_EQ(panel.anchorMaxX(), 1.f);
    // The revision stands still while nothing changes, which shows that idle frames do not write
    // the anchors again.
    const auto before = panel.revision();
    frames(2);
    EXPECT_EQ(panel.revision(), before);
    // Anchors are fractions of the display: 64 / 1280 gives the left edge 0.05, and (64 + 1216) /
    // 1280 gives the right edge 1.
    context.display.safeArea = SafeArea{64, 0, 1216, 800};
    EXPECT_FLOAT_EQ(panel.anchorMinX(), 0.f);
    frames(1);
    EXPECT_FLOAT_EQ(panel.anchorMinX(), 0.05f);
    EXPECT_FLOAT_EQ(panel.anchorMaxX(), 1.f);
    EXPECT_FLOAT_EQ(panel.anchorMaxY(), 1.f);
}

TEST_F(NavigationTest, SelfHidingObjectHidesThreeSecondsAfterItsLatestShowing) {
    open(screens::kLobby);
    Node& banner = runtime.currentScreen()->root().label("banner");
    runtime.currentScreen()->addObject(std::make_unique<disableOnenable>(runtime, banner));
    runFor(1.0);
    banner.setShown(false);
    frames(1);
    // Showing the banner again restarts the three seconds. Had the first showing counted, the
    // banner would be gone before the 2.5 s below are over; instead it hides between 2.5 and 3.1 s
    // after this line.
    banner.setShown(true);
    runFor(2.5);
    EXPECT_TRUE(banner.shown());
    runFor(0.6);
    EXPECT_FALSE(banner.shown());
}

TEST_F(NavigationTest, SurvivingObjectLogsAndOutlivesTheScreen) {
    open(screens::kLobby);
    runtime.currentScreen()->addObject(std::make_unique<dontDestroy>(runtime, "music"));
    frames(1);
    open(screens::kVorla);
    EXPECT_NE(runtime.findObject("music"), nullptr);
    EXPECT_TRUE(loggedLine("notDestroy"));
}

}  // namespace
}  // namespace dd
