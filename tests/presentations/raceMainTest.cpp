/*
 * Tests the race at two levels: RaceField alone, stepped by hand to see who wins and how speeds
 * are steered, and raceMain on a screen, driven by runtime ticks and key presses. In the field
 * tests startRace() comes first and update() then moves the horses, with setWinner() naming the
 * horse that must win. In the screen tests begin() starts the sequence, and the outcome is read
 * from nodes and from the reload times noted by the Host. Randomness comes from a seeded
 * generator, so a run can be repeated.
 */
#include "presentations/raceMain.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/RandomSource.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "support/FakeHttpClient.h"

namespace dd {
namespace {

constexpr double kRaceFrame = 1.0 / 64;

class SeededRandom : public RandomSource {
  public:
    explicit SeededRandom(unsigned seed) : engine_(seed) {}
    int range(int minInclusive, int maxExclusive) override {
        // The range excludes its upper end, while uniform_int_distribution includes it, hence the
        // - 1 below: range(0, 10) gives 0 to 9. An empty range returns its lower bound, because
        // the distribution is undefined when its minimum is above its maximum.
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
    }
    float unit() override { return std::uniform_real_distribution<float>(0.f, 1.f)(engine_); }

  private:
    std::mt19937 engine_;
};

// Runs a field to the finish; the result is set when the leader is about to pass `setBefore`
// checkpoints (0: before the start).
int raceWinner(unsigned seed, int winner, int setBefore, double frame) {
    // Each race gets its own generator, so a seed reported in a failure can be replayed without
    // the races before it.
    SeededRandom random(seed);
    RaceField field(RaceSetting::standard(), random);
    if (setBefore == 0) field.setWinner(winner);
    field.startRace();
    // The step limit ends a race that never finishes. It then returns -1, which matches no horse
    // and so counts as a loss.
    for (int step = 0; step < 10000 && !field.finished(); ++step) {
        field.update(frame);
        // With setBefore 8 the result is given while the leader has 7 checkpoints behind it. The
        // call repeats on each step until the leader passes the next one, so setting the same
        // winner again must be harmless.
        if (setBefore > 0 && field.leader().collideNum == setBefore - 1) field.setWinner(winner);
    }
    return field.finisher().value_or(-1);
}

TEST(RaceFieldTest, TheDrawnHorseWinsWheneverItsResultArrivesBeforeTheLeadersEighthCheckpoint) {
    struct Case {
        const char* name;
        int setBefore;
        double frame;
        unsigned seeds;
    };
    const Case cases[] = {
        {"result known at the start, 60 frames a second", 0, 1.0 / 60, 1500},
        {"result just before the leaders' 8th checkpoint", 8, 1.0 / 60, 1000},
        {"a slow frame rate", 0, 1.0 / 12, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int losses = 0;
        for (unsigned seed = 0; seed < c.seeds; ++seed) {
            // Every horse is tried as the winner for each seed, so a field that simply favoured
            // one horse could not pass.
            for (int winner = 0; winner < RaceSetting::kHorses; ++winner) {
                const int first = raceWinner(seed * 97 + 13, winner, c.setBefore, c.frame);
                // The count goes up only for a lost race, and just the first three are reported in
                // detail, so a broken rule does not flood the output. The check after the loops
                // still sees the full number.
                if (first != winner && ++losses <= 3) {
                    ADD_FAILURE() << "seed " << seed << ": horse " << first << " beat " << winner;
                }
            }
        }
        EXPECT_EQ(losses, 0);
    }
}

// A field laid out by hand: every horse placed and paced, nothing random but the checkpoint
// speeds.
class SteeringTest : public ::testing::Test {
  protected:
    SteeringTest() : field(RaceSetting::standard(), random) { field.startRace(); }

    // Puts the horse just before checkpoint `checkpoint` (1-based) at `ahead` units behind it.
    void place(int horse, int checkpoint, float behind) {
        horseSpeed& h = field.horse(horse);
        // Checkpoints are numbered from 1 in the tests and from 0 in the array: place(h, 8, d)
        // uses checkpoints[7] and marks 7 as already passed, which makes the 8th the next one.
        const float x = field.setting().checkpoints[static_cast<std::size_t>(checkpoint - 1)];
        h.x = x - behind;
        h.collideNum = checkpoint - 1;
        h.nextCheckpoint = checkpoint - 1;
        h.speed = 1.f;
    }

    // Declared before field, which is constructed from it.
    SeededRandom random{7};
    RaceField field;
};

TEST_F(SteeringTest, AWinnerSixthAtItsEighthCheckpointJumpsAboveEveryOtherSpeed) {
    for (int horse = 0; horse < RaceSetting::kHorses; ++horse) {
        // Horse 3 is 6th (rank 5): five horses ahead of it.
        const int order[] = {0, 1, 2, 4, 5, 3, 6, 7, 8, 9};
        // Each rank stands 0.2 further back, from 0.001 behind the checkpoint for horse 0 to 1.801
        // for horse 9. Horse 3 has rank 5 and so starts 1.001 behind it.
        for (int rank = 0; rank < RaceSetting::kHorses; ++rank) {
            if (order[rank] == horse) place(horse, 8, 0.001f + 0.2f * static_cast<float>(rank));
        }
    }
    field.setWinner(3);
    field.update(0.002);
    EXPECT_FLOAT_EQ(field.horse(3).speed, 6.82f);
    // These five started ahead of horse 3. Their speeds are drawn, so only the upper limit is
    // checked, and it lies well under 6.82.
    for (int horse : {0, 1, 2, 4, 5}) EXPECT_LE(field.horse(horse).speed, 6.4f) << horse;
}

TEST_F(SteeringTest, AWinnerLeadingByTwoAtItsTenthCheckpointLetsTheFieldSpeedUpBelowIt) {
    for (int horse = 0; horse < RaceSetting::kHorses; ++horse) {
        // Horse 5 is 0.001 from the checkpoint and the nearest other, horse 0, is 2.001 from it,
        // which gives the lead of two. The rest follow at 0.1 for each number.
        place(horse, 10, horse == 5 ? 0.001f : 2.001f + 0.1f * static_cast<float>(horse));
    }
    field.setWinner(5);
    field.update(0.002);
    const float own = field.horse(5).speed;
    EXPECT_GE(own, 6.6f);
    EXPECT_LE(own, 6.7f);
    for (int horse = 0; horse < RaceSetting::kHorses; ++horse) {
        if (horse == 5) continue;
        EXPECT_GE(field.horse(horse).speed, 6.5f) << horse;
        EXPECT_LE(field.horse(horse).speed, 6.61f) << horse;
    }
    EXPECT_TRUE(field.one().endRace) << "the rig closes on the leader";
}

// The race on a screen of its own, stepped frame by frame.
class RaceScreen {
  public:
    // Kept apart from the gtest fixture so that a test can build a fresh screen for each of its
    // cases, as the finish test does.
    RaceScreen() : runtime(http) {
        runtime.registerScreen(
            7, "HorseGame", [](Runtime& r) { return std::make_unique<Screen>(r, "HorseGame", 7); });
        runtime.openScreen(7);
        runtime.applyPendingScreen();
        Screen& screen = *runtime.currentScreen();
        racemain = &screen.root().group("racemain");
        raceMain::Host host;
        host.resultNum = [this] { return resultNum; };
        // A number outside the field has no picture, so a result of 12 leaves the final image
        // empty.
        host.picture = [](int n) {
            return n >= 0 && n < RaceSetting::kHorses ? "horse-" + std::to_string(n) : "";
        };
        host.reload = [this] { reloadedAt.push_back(runtime.timeSinceStart()); };
        auto owned = std::make_unique<raceMain>(screen, *racemain, std::move(host), random);
        // Taken before the move, since the screen owns the race from then on and owned is null.
        race = owned.get();
        screen.addObject(std::move(owned));
        runtime.tick(kRaceFrame);
    }

    Node& node(const std::string& path) { return *racemain->find(path); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) runtime.tick(kRaceFrame);
    }
    // Frames until the finish overlay shows; false after 60 simulated seconds.
    bool runToFinish() {
        // Looks at the overlay before each tick, so the clock stands at the frame where it
        // appeared. The finish test measures the reload from that moment.
        for (int i = 0; i < 64 * 60 && !node("finalObj").shown(); ++i) runtime.tick(kRaceFrame);
        return node("finalObj").shown();
    }

    test::FakeHttpClient http;
    Runtime runtime;
    // Must outlive the race, which draws from it by reference while the screen runs.
    SeededRandom random{42};
    Node* racemain = nullptr;
    raceMain* race = nullptr;
    int resultNum = 0;
    std::vector<double> reloadedAt;
};

class RaceMainTest : public ::testing::Test, public RaceScreen {};

TEST_F(RaceMainTest, TheGateOpensASecondAfterTheRaceViewIsShown) {
    race->begin();
    // 63 frames fall just short of a second, so the gate is still shut and the horses stand still.
    // Two more pass the mark with one frame to spare.
    frames(63);
    EXPECT_TRUE(node("closedDoors").shown());
    EXPECT_EQ(node("horses/0").speed(), 0.f);
    frames(2);
    EXPECT_FALSE(node("closedDoors").shown());
    EXPECT_TRUE(node("OpenDoors").shown());
    EXPECT_GT(node("horses/0").speed(), 4.5f / 4.6f - 1e-4f);
}

TEST(RaceMainFinishTest, TheFinishShowsTheResultsPictureAndReloadsThreeSecondsLater) {
    struct Case {
        const char* name;
        int result;
        const char* picture;
    };
    const Case cases[] = {{"a horse", 6, "horse-6"}, {"a result that is no horse", 12, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RaceScreen s;
        s.resultNum = c.result;
        s.race->setWinner(c.result);
        s.race->begin();
        ASSERT_TRUE(s.runToFinish());
        // With 12 no horse is named as the winner, yet the race must still reach its finish. Which
        // horse comes first is then left open.
        if (c.result < RaceSetting::kHorses) {
            EXPECT_EQ(s.race->field().finisher(), c.result);
        }
        EXPECT_EQ(s.node("finalObj/finalImage").picture(), c.picture);
        EXPECT_FALSE(s.node("Finish").shown());
        const double finishedAt = s.runtime.timeSinceStart();
        // Three seconds and two frames, the same margin the time check allows. Exactly one reload
        // may have been noted by then.
        s.frames(64 * 3 + 2);
        ASSERT_EQ(s.reloadedAt.size(), 1u);
        EXPECT_NEAR(s.reloadedAt[0] - finishedAt, 3.0, 2 * kRaceFrame);
    }
}

TEST_F(RaceMainTest, TheDroneViewFliesOnceAndCTogglesItUntilTheRaceCloses) {
    race->begin();
    while (!node("cineCamera").shown()) frames(1);
    EXPECT_EQ(node("cineCamera/camShake").state(), "droneview");
    // The main camera must be unusable while the drone view is shown and usable again when it is
    // hidden, so the two are checked together.
    EXPECT_FALSE(node("cam").usable());
    EXPECT_FALSE(node("MainCamera").shown()) << "the trigger is gone";
    // The test presses the lower case letter here and the upper case one next, and both must
    // toggle the view.
    runtime.keyDown(Key::letterKey('c'));
    frames(1);
    EXPECT_FALSE(node("cineCamera").shown());
    EXPECT_TRUE(node("cam").usable());
    runtime.keyDown(Key::letterKey('C'));
    frames(1);
    EXPECT_TRUE(node("cineCamera").shown()) << "C still toggles";
    while (!race->field().endRace()) frames(1);
    EXPECT_FALSE(node("cineCamera").shown()) << "the close gives the main camera back";
    // The view is already hidden at this point, so a toggle that still worked would bring it back.
    runtime.keyDown(Key::letterKey('c'));
    frames(1);
    EXPECT_FALSE(node("cineCamera").shown()) << "C does nothing once the race closes";
}

TEST_F(RaceMainTest, TheMainCameraFollowsTheChosenAnchorAndTheLabelsTheRanking) {
    race->begin();
    frames(64 * 3);
    // The height of the side view, taken after three seconds of following, is the base for the
    // comparison after T.
    const float sideY = node("cam").y();
    runtime.keyDown(Key::letterKey('t'));
    frames(64 * 2);
    EXPECT_GT(node("cam").y(), sideY + 10) << "T lifts the camera to the top anchor";
    EXPECT_LT(node("cam").rotationX(), -45.f);
    // The second T leaves the top anchor again before O changes sides, so the z check is made from
    // a side view.
    runtime.keyDown(Key::letterKey('t'));
    runtime.keyDown(Key::letterKey('o'));
    frames(64 * 3);
    EXPECT_GT(node("cam").z(), 10.f) << "O moves it to the other side";
    const auto& field = race->field();
    for (int rank = 0; rank < RaceSetting::kHorses; ++rank) {
        // The label is found by the horse's name, but its place comes from the rank: whichever
        // horse leads, its label must stand at the z of textNums[0].
        const Node& label = node("textNums/" + std::to_string(field.ranked(rank).Name));
        EXPECT_FLOAT_EQ(label.z(), RaceSetting::standard().textNums[rank].z) << rank;
    }
}

}  // namespace
}  // namespace dd
