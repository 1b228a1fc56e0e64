/*
 * Plays whole kicks frame by frame on a bare screen and checks where the ball lands, how the
 * keeper dives, what is shown and when the screen reloads. open() builds a fresh screen and a kick
 * whose Host callbacks write into the fixture's fields, so it must come before node(),
 * kickMainFunc() or runToGoal(). Passing a lottery result selects the Hockey variant, and leaving
 * it out selects Football with a result number, a camera animator and a glow callback. Each open()
 * replaces the pointers left by the one before.
 */
#include "presentations/kickStart.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/RandomSource.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "support/FakeHttpClient.h"

namespace dd {
namespace {

// Exactly representable, so 4 seconds are 256 frames.
constexpr double kFrame = 1.0 / 64;

// Ignores the bounds it is asked for, so the number given to open() becomes the kick's target as
// it stands. The test must choose one that fits.
class FixedRandom : public RandomSource {
  public:
    explicit FixedRandom(int value) : value_(value) {}
    int range(int, int) override { return value_; }
    float unit() override { return 0.f; }

  private:
    int value_;
};

// Copies the coordinates out, so a position taken before some frames can be compared with one
// taken after them.
Vec3 at(const Node& node) {
    return {node.x(), node.y(), node.z()};
}

class KickTest : public ::testing::Test {
  protected:
    KickTest() : runtime(http) {
        for (int index : {3, 4}) {
            runtime.registerScreen(index, "Kick" + std::to_string(index), [index](Runtime& r) {
                return std::make_unique<Screen>(r, "Kick", index);
            });
        }
    }

    // The kick on a fresh screen: the Hockey one when the lottery's result is given.
    kickStart& open(int targetNum, std::optional<std::string> lotteryResult,
                    KickSetting setting = KickSetting::standard()) {
        // Hockey runs on screen 3 and Football on screen 4. The reload test expects the same
        // numbers back through resetScene.
        runtime.openScreen(lotteryResult ? 3 : 4);
        runtime.applyPendingScreen();
        Screen& screen = *runtime.currentScreen();
        // The animator is looked up for both variants but handed to the Host only for Football, so
        // the Hockey test can check that its state stays empty.
        camAnim = &screen.root().animator("camAnim");
        // Held by the fixture because the kick is given a reference to it and goes on running
        // after open() returns.
        random = std::make_unique<FixedRandom>(targetNum);
        kickStart::Host host;
        if (lotteryResult) {
            host.apimainResult = [text = *lotteryResult] { return text; };
        } else {
            // Reads the field at the time of the call, so a test can set resultNum after open()
            // and the kick still sees it.
            host.resultNum = [this] { return resultNum; };
            host.camAnim = camAnim;
            host.glowResult = [this](int n) { glowed.push_back(n); };
        }
        host.resetScene = [this](int index) {
            reloads.push_back(index);
            reloadedAt = runtime.timeSinceStart();
        };
        kickObj = &screen.root().group("kickObj");
        auto owned = std::make_unique<kickStart>(screen, *kickObj, std::move(host), *random,
                                                 std::move(setting));
        // The raw pointer is taken before ownership moves to the screen, since owned is null after
        // the move.
        kick = owned.get();
        screen.addObject(std::move(owned));
        runtime.tick(kFrame);  // the kick starts with the screen's first frame
        return *kick;
    }

    // The path is relative to kickObj and must exist, because the result of find() is dereferenced
    // without a check.
    Node& node(const std::string& path) { return *kickObj->find(path); }

    // Frames until the goal; the time it came, or nullopt after 10 simulated seconds.
    std::optional<double> runToGoal(const std::function<void(int frame)>& eachFrame = {}) {
        for (int frame = 0; frame < 640; ++frame) {
            if (eachFrame) eachFrame(frame);
            runtime.tick(kFrame);
            // The goal is recognised by resultBig getting a text. eachFrame runs before the tick,
            // so it sees the state the previous frame left and can still change what the coming
            // frame does.
            if (!node("resultBig").text().empty()) return runtime.timeSinceStart();
        }
        return std::nullopt;
    }

    test::FakeHttpClient http;
    Runtime runtime;
    std::unique_ptr<FixedRandom> random;
    Node* camAnim = nullptr;
    Node* kickObj = nullptr;
    kickStart* kick = nullptr;
    int resultNum = 0;
    std::vector<int> glowed;
    std::vector<int> reloads;
    double reloadedAt = -1;
};

TEST_F(KickTest, FootballBallFliesToTheResultsTargetAndScoresOnce) {
    auto& k = open(12, std::nullopt);
    resultNum = 63;
    k.aimAt(resultNum);
    k.kickMainFunc();
    EXPECT_EQ(node("anim").state(), "kick");
    // The follow camera is not started by the kick itself. By the time of the goal it must be in
    // camBallFollow.
    EXPECT_EQ(camAnim->state(), "");

    Vec3 last = at(node("ballTr"));
    const float maxStep = k.setting().speed * static_cast<float>(kFrame);
    bool flownTooFar = false;
    const auto goal = runToGoal([&](int) {
        const Vec3 now = at(node("ballTr"));
        // No frame may carry the ball further than speed times the frame, so a jump straight to
        // the target would be caught. The factor 1.001 leaves room for float rounding.
        flownTooFar |= Vec3::distance(last, now) > maxStep * 1.001f;
        last = now;
    });

    ASSERT_TRUE(goal);
    EXPECT_FALSE(flownTooFar);
    EXPECT_EQ(camAnim->state(), "camBallFollow");
    EXPECT_EQ(at(node("ballTr")), at(k.endPos(63)));
    EXPECT_EQ(node("resultBig").text(), "63");
    EXPECT_FALSE(k.ball().startMove());
    EXPECT_FALSE(k.ball().kinematic());
    // One more second after the goal shows that the ball stays in place and that the glow callback
    // is not called again.
    for (int frame = 0; frame < 64; ++frame) runtime.tick(kFrame);
    EXPECT_EQ(glowed, std::vector<int>{63});
    EXPECT_EQ(at(node("ballTr")), at(k.endPos(63)));
}

TEST_F(KickTest, KeeperDivesByTheResultOnFootballAndByTheTargetOnHockey) {
    struct Case {
        int targetNum;
        int resultNum;
        std::optional<std::string> lottery;
        const char* dive;
    };
    // 50 and 49 are the two sides of the boundary: from 50 up the keeper goes right, below it
    // left. In each row the number that must be ignored lies on the other side, as with target 10
    // and result 50, so using the wrong one gives the opposite dive.
    const Case cases[] = {
        {10, 50, std::nullopt, "saveRight"},
        {70, 49, std::nullopt, "saveLeft"},
        // Hockey: the random target decides, not the result shown.
        {63, 0, "07", "saveRight"},
        {12, 0, "93", "saveLeft"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.targetNum) + "/" + std::to_string(c.resultNum));
        auto& k = open(c.targetNum, c.lottery);
        resultNum = c.resultNum;
        k.kickMainFunc();
        EXPECT_EQ(node("animTwo").state(), c.dive);
        // After one second the dive must have covered its full distance, measured from the
        // keeper's start.
        for (int frame = 0; frame < 64; ++frame) runtime.tick(kFrame);
        const float side = node("keeper").x() - k.setting().keeperStart.x;
        EXPECT_FLOAT_EQ(side, std::string(c.dive) == "saveRight" ? k.setting().keeperDiveDistance
                                                                 : -k.setting().keeperDiveDistance);
    }
}

TEST_F(KickTest, HockeyShowsTheSceneAndTheLotteryResultAtTheRandomTarget) {
    auto& k = open(41, "07");
    EXPECT_EQ(k.targetNum(), 41);
    EXPECT_FALSE(node("hitScene").shown());

    k.kickMainFunc();
    EXPECT_TRUE(node("hitScene").shown());
    ASSERT_TRUE(runToGoal());

    // The lottery result is shown as the text it came in, with its leading zero, while the ball
    // goes to target 41.
    EXPECT_EQ(node("resultBig").text(), "07");
    EXPECT_EQ(at(node("ballTr")), at(k.endPos(41)));
    EXPECT_EQ(camAnim->state(), "");
}

TEST_F(KickTest, ScreenReloadsFourSecondsAfterTheGoal) {
    struct Case {
        std::optional<std::string> lottery;
        int screen;
    };
    for (const auto& c : {Case{std::nullopt, 4}, Case{"07", 3}}) {
        SCOPED_TRACE(c.screen);
        // The fixture is shared by both cases, so the reload noted in the first has to be dropped
        // before the second.
        reloads.clear();
        auto& k = open(5, c.lottery);
        k.kickMainFunc();
        const auto goal = runToGoal();
        ASSERT_TRUE(goal);

        const double due = *goal + kickStart::kReloadSeconds;
        // Stops one frame short of the due time, and the half frame of slack keeps rounding from
        // deciding which frame that is. With 4 seconds at 1/64 this makes 255 ticks without a
        // reload, and the tick after the loop is the 256th, where it must come.
        while (runtime.timeSinceStart() + kFrame < due - kFrame / 2) {
            runtime.tick(kFrame);
            ASSERT_TRUE(reloads.empty()) << runtime.timeSinceStart() - *goal;
        }
        runtime.tick(kFrame);
        EXPECT_EQ(reloads, std::vector<int>{c.screen});
        EXPECT_DOUBLE_EQ(reloadedAt, due);
        // Ten more seconds show that the reload is not repeated.
        for (int frame = 0; frame < 640; ++frame) runtime.tick(kFrame);
        EXPECT_EQ(reloads.size(), 1u);
    }
}

TEST_F(KickTest, NothingMovesBeforeTheKick) {
    auto& k = open(5, std::nullopt);
    const Vec3 ball = at(node("ballTr"));
    const Vec3 kicker = at(node("kicker"));
    for (int frame = 0; frame < 640; ++frame) runtime.tick(kFrame);
    EXPECT_EQ(at(node("ballTr")), ball);
    EXPECT_EQ(at(node("kicker")), kicker);
    EXPECT_TRUE(reloads.empty());
    // The ball is kinematic while it waits for the kick. The Football test checks that this is off
    // once the goal is scored.
    EXPECT_TRUE(k.ball().kinematic());
}

TEST_F(KickTest, ResultThatArrivesInFlightRedirectsTheBall) {
    auto& k = open(5, std::nullopt);
    resultNum = 77;
    k.kickMainFunc();
    // The kick starts without a call to aimAt, which comes only once the ball is past z = 3. From
    // there it is repeated on every frame of the flight, so aiming again at the same number must
    // not disturb it.
    const auto goal = runToGoal([&](int) {
        if (k.ball().startMove() && at(node("ballTr")).z > 3.f) k.aimAt(77);
    });
    ASSERT_TRUE(goal);
    EXPECT_EQ(at(node("ballTr")), at(k.endPos(77)));
    EXPECT_EQ(node("resultBig").text(), "77");
}

TEST_F(KickTest, TargetThatMovesIsFollowedToWhereItIs) {
    auto& k = open(30, std::nullopt);
    resultNum = 30;
    k.kickMainFunc();
    Node& target = k.endPos(30);
    // The target moves 0.05 a frame, about 3.2 units a second, so a ball that kept the position it
    // was first aimed at would miss. Sliding stops with the goal, which lets the two positions be
    // compared afterwards.
    const auto goal = runToGoal([&](int) {
        // Slides sideways along the goal line while the ball flies.
        if (k.ball().startMove()) target.setPosition(target.x() + 0.05f, target.y(), target.z());
    });
    ASSERT_TRUE(goal);
    // Guards the test itself: if the target had never moved, the comparison below would prove
    // nothing.
    EXPECT_GT(target.x(), k.setting().endPos[30].x);
    EXPECT_EQ(at(node("ballTr")), at(target));
}

TEST_F(KickTest, EndOfTheSpinRestsTheBallAtTheChosenAngle) {
    struct Case {
        std::vector<float> rotPos;
        int rotNum;
        const char* z;
    };
    // The added angles are negative and above 180, so they also show that the value is stored as
    // given: -40 does not become 320, and 300 does not become -60.
    const Case cases[] = {
        {KickSetting::standard().rotPos, KickSetting::standard().rotNum, "108"},
        {{12.5f, -40.f, 300.f}, 1, "-40"},
        {{12.5f, -40.f, 300.f}, 2, "300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        KickSetting setting = KickSetting::standard();
        setting.rotPos = c.rotPos;
        setting.rotNum = c.rotNum;
        auto& k = open(5, "07", setting);
        Node& ball = node("ballTr");
        EXPECT_EQ(&k.sphereAnim().sphere(), &ball) << "the ball on the spot is the sphere";
        EXPECT_EQ(node("sphereSpin").state(), "");
        // Called directly, without a kick, so the ball is still on its starting spot and the last
        // check can tell whether resting moved it.
        k.goalScored();
        EXPECT_EQ(node("sphereSpin").state(), "spin") << "it spins in the net";
        EXPECT_EQ(ball.rotationX(), 0.f);

        // A held control stays the selected one: the end of an animation is no touch.
        Node& held = runtime.currentScreen()->root().button("held");
        held.onPress = [] {};
        ASSERT_TRUE(runtime.pointerDown("held"));
        ASSERT_TRUE(runtime.submit("kickObj/animStop"));
        EXPECT_EQ(runtime.selectedName(), "held");

        EXPECT_EQ(ball.rotationX(), 58.416f);
        EXPECT_EQ(ball.rotationY(), -0.442f);
        EXPECT_EQ(ball.rotation(), c.rotPos[static_cast<std::size_t>(c.rotNum)]);
        EXPECT_EQ(ball.property("rotationX"), "58.416");
        EXPECT_EQ(ball.property("rotationY"), "-0.442");
        EXPECT_EQ(ball.property("rotation"), c.z);
        EXPECT_EQ(node("sphereSpin").state(), "rest");
        EXPECT_EQ(at(ball), k.setting().ballStart) << "resting turns the ball, never moves it";
    }
}

}  // namespace
}  // namespace dd
