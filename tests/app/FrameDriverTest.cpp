/*
 * Drives a FrameDriver over a real Terminal and ScreenBridge, calling frame() by hand so that the
 * elapsed time is exact. The tests follow a frame's effect into the runtime's clock and the
 * bridge's screen name, a window's size into the terminal's display info, and a click that quits
 * the core back to the driver's running state.
 */
#include "app/FrameDriver.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QWindow>
#include <atomic>
#include <memory>
#include <string>

#include "app/ScreenBridge.h"
#include "platform/Settings.h"
#include "shell/Terminal.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

class FrameDriverTest : public ::testing::Test {
  protected:
    FrameDriverTest() {
        static std::atomic<int> counter{0};
        Settings settings;
        for (const char* folder : {"private", "data", "desktop"}) {
            settings.set(std::string("folders.") + folder, (temp.path() / folder).string());
        }
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for the fixtures within one process.
        settings.set("app.productName", "drawdesk-drivertest-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(counter++));
        terminal = std::make_unique<Terminal>(std::move(settings));
        terminal->start();
        bridge = std::make_unique<ScreenBridge>(terminal->runtime());
        driver = std::make_unique<FrameDriver>(*terminal, *bridge);
    }

    // Declaration order matters: destruction runs backwards, so the driver goes before the bridge
    // and terminal it was built on, and the folder goes last.
    test::TempFolder temp;
    std::unique_ptr<Terminal> terminal;
    std::unique_ptr<ScreenBridge> bridge;
    std::unique_ptr<FrameDriver> driver;
};

TEST_F(FrameDriverTest, FramesAdvanceTheCoreAndSyncTheBridge) {
    driver->frame(0.25);
    driver->frame(0.5);
    EXPECT_DOUBLE_EQ(terminal->runtime().timeSinceStart(), 0.75);
    EXPECT_EQ(bridge->screenName(), "Login");
}

TEST_F(FrameDriverTest, TheWindowSizeIsTheDisplayAndAllOfItIsSafe) {
    QWindow window;
    window.resize(1000, 640);
    driver->attachWindow(&window);
    // Held by reference, so the checks after the second resize read the new values without
    // fetching them again.
    const DisplayInfo& display = terminal->context().display;
    EXPECT_EQ(display.width, 1000);
    EXPECT_EQ(display.height, 640);
    EXPECT_EQ(display.safeArea, (SafeArea{0, 0, 1000, 640}));

    window.resize(800, 600);
    EXPECT_EQ(display.width, 800);
    EXPECT_EQ(display.safeArea, (SafeArea{0, 0, 800, 600}));
}

TEST_F(FrameDriverTest, StopsWhenTheCoreQuits) {
    driver->start();
    ASSERT_TRUE(driver->running());
    ASSERT_TRUE(bridge->click("exitFunc"));
    driver->frame(1.0 / 60);
    EXPECT_FALSE(driver->running());
}

}  // namespace
}  // namespace dd
