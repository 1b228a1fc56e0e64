/*
 * Checks which sessions the keeper counts as desktop ones and when it starts its reset program. A
 * keeper takes its command and platform name from the constructor, so the tests pick both freely
 * and never touch the real session's platform. They request the screen to stay awake and then read
 * active(), resetsStarted() and resetRunning().
 */
#include "app/ScreenAwakeKeeper.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace dd {
namespace {

// Keeps the event loop turning while a reset runs. After ten seconds it returns without failing
// the test, so the caller has to check resetRunning() itself.
void waitForReset(const ScreenAwakeKeeper& keeper) {
    QDeadlineTimer deadline(10'000);
    while (keeper.resetRunning() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

TEST(ScreenAwakeKeeper, KnowsDesktopSessions) {
    const struct {
        const char* platform;
        bool desktop;
    } cases[] = {{"xcb", true},        {"wayland", true}, {"wayland-egl", true},
                 {"offscreen", false}, {"eglfs", false},  {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        EXPECT_EQ(ScreenAwakeKeeper::isDesktopSession(QString::fromLatin1(c.platform)), c.desktop);
    }
}

TEST(ScreenAwakeKeeper, ResetsAtOnceAndThenOnTheIntervalWhileRequested) {
    ScreenAwakeKeeper keeper(QStringLiteral("true"), QStringLiteral("xcb"));
    keeper.setRequested(true);
    EXPECT_TRUE(keeper.active());
    EXPECT_EQ(keeper.resetsStarted(), 1);
    waitForReset(keeper);
    EXPECT_FALSE(keeper.resetRunning());

    // The first reset has ended by now, so a count still at 1 comes from the unchanged request and
    // not from a program that is still busy.
    keeper.setRequested(true);
    EXPECT_EQ(keeper.resetsStarted(), 1) << "an unchanged request starts nothing";
    keeper.setRequested(false);
    EXPECT_FALSE(keeper.active());
}

// Either condition alone keeps the keeper inactive: first a usable program on the wrong platform,
// then the right platform with a program that does not exist.
TEST(ScreenAwakeKeeper, LeavesOtherSessionsAndMissingToolsAlone) {
    ScreenAwakeKeeper offscreen(QStringLiteral("true"), QStringLiteral("offscreen"));
    offscreen.setRequested(true);
    EXPECT_FALSE(offscreen.active());
    EXPECT_EQ(offscreen.resetsStarted(), 0);

    ScreenAwakeKeeper missing(QStringLiteral("drawdesk-no-such-screensaver-tool"),
                              QStringLiteral("xcb"));
    missing.setRequested(true);
    EXPECT_FALSE(missing.active());
    EXPECT_EQ(missing.resetsStarted(), 0);
}

}  // namespace
}  // namespace dd
