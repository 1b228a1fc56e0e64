/*
 * Flies a chip across a bare screen and checks its path, its lifetime and what a second launch
 * does to the first. The fixture opens a screen with one node for the chip, launch() starts a
 * flight on it, and frames() moves time on by ticking the runtime. The flight is a screen object
 * found by a name derived from the chip, so flying() returning null is how the tests see that it
 * has removed itself.
 */
#include "presentations/destroyCoins.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Node.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "support/FakeHttpClient.h"

namespace dd {
namespace {

// Exactly representable, so a second is 64 frames.
constexpr double kCoinsFrame = 1.0 / 64;

class FlyingChipTest : public ::testing::Test {
  protected:
    FlyingChipTest() : runtime(http) {
        runtime.registerScreen(0, "Board",
                               [](Runtime& r) { return std::make_unique<Screen>(r, "Board", 0); });
        runtime.openScreen(0);
        runtime.applyPendingScreen();
        chip = &runtime.currentScreen()->root().group("cell").position("coinAnim");
        chip->setShown(false);
    }

    destroyCoins& launch(Vec3 finalPos = destroyCoins::kCell) {
        return destroyCoins::launch(*runtime.currentScreen(), *chip, destroyCoins::kPasser,
                                    finalPos);
    }
    LiveObject* flying() const { return runtime.findObject(destroyCoins::nameFor(*chip)); }
    void frames(int count, double dt = kCoinsFrame) {
        for (int i = 0; i < count; ++i) runtime.tick(dt);
    }

    // Declared before runtime, which is constructed from it and is destroyed first.
    test::FakeHttpClient http;
    Runtime runtime;
    Node* chip = nullptr;
};

TEST_F(FlyingChipTest, EachFrameCoversSpeedTimesTheFrameOfTheWayLeft) {
    struct Case {
        const char* name;
        double dt;
        float speed;
        int frames;
        Vec3 finalPos;
        Vec3 expected;
    };
    // The step is speed times dt as a share of the way left, and the share stops at 1. At 60 Hz
    // and speed 9 it is 0.15, so the second frame adds 0.15 of the remaining 0.85 and reaches
    // 0.2775. With dt 0.5 the product is 4.5, and the chip lands exactly on the target instead of
    // passing it.
    const Case cases[] = {
        {"a 60 Hz frame", 1.0 / 60, 9.f, 1, {1.f, 0.f, 0.f}, {0.15f, 0.f, 0.f}},
        {"the second frame takes its share of what is left",
         1.0 / 60,
         9.f,
         2,
         {1.f, 0.f, 0.f},
         {0.2775f, 0.f, 0.f}},
        {"every axis", kCoinsFrame, 9.f, 1, {2.f, -4.f, 0.5f}, {0.28125f, -0.5625f, 0.0703125f}},
        {"a slower chip the screen set", 1.0 / 60, 3.f, 1, {1.f, 0.f, 0.f}, {0.05f, 0.f, 0.f}},
        {"a long frame lands it", 0.5, 9.f, 1, {1.f, 0.f, 0.f}, {1.f, 0.f, 0.f}},
        {"no speed, no move", 1.0 / 60, 0.f, 3, {1.f, 0.f, 0.f}, {0.f, 0.f, 0.f}},
    };
    // The cases share one chip and do not wait for the previous flight to end, so each launch must
    // put the chip back at the origin for the expected values to hold.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launch(c.finalPos).speed = c.speed;
        frames(c.frames, c.dt);
        EXPECT_FLOAT_EQ(chip->x(), c.expected.x);
        EXPECT_FLOAT_EQ(chip->y(), c.expected.y);
        EXPECT_FLOAT_EQ(chip->z(), c.expected.z);
        EXPECT_TRUE(chip->shown());
    }
}

TEST_F(FlyingChipTest, ShowsTheChipForOneSecondThenHidesItAndRemovesItself) {
    // Moved off the start on purpose, so that the check for 0 below proves launch() resets the
    // position.
    chip->setPosition(0.7f, 0.f, 0.f);
    EXPECT_EQ(launch().speed, destroyCoins::kSpeed);
    EXPECT_TRUE(chip->shown());
    EXPECT_EQ(chip->x(), 0.f) << "it starts at the chip marker";
    // 63 frames are 63/64 of a second, so the chip is still in flight. The single frame that
    // follows completes the second and ends it.
    frames(63);
    EXPECT_TRUE(chip->shown());
    EXPECT_NE(flying(), nullptr);
    EXPECT_GT(chip->x(), 0.99f);
    frames(1);
    EXPECT_FALSE(chip->shown());
    EXPECT_EQ(flying(), nullptr);
    frames(64);
    EXPECT_FALSE(chip->shown());
}

// A launch while a chip flies takes the node over: one flight moves it, from the start again,
// and the first flight's end does not hide the second chip.
TEST_F(FlyingChipTest, SecondLaunchReplacesTheChipInFlight) {
    launch();
    // Half a second into the first flight. The 1 + 31 frames after the second launch bring the
    // first one to its full 64, where a surviving flight would hide the chip. The last 32 complete
    // the second flight's own second.
    frames(32);
    destroyCoins& second = launch();
    EXPECT_EQ(flying(), &second);
    EXPECT_EQ(chip->x(), 0.f);
    frames(1);
    // Two flights moving the same node would each take a share of the way in this frame and carry
    // it further than 9/64.
    EXPECT_FLOAT_EQ(chip->x(), 9.f / 64) << "a single flight's step";
    frames(31);
    EXPECT_TRUE(chip->shown()) << "a second after the first launch";
    frames(32);
    EXPECT_FALSE(chip->shown());
    EXPECT_EQ(flying(), nullptr);
}

}  // namespace
}  // namespace dd
