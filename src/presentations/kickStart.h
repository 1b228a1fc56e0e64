#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/LiveObject.h"
#include "presentations/KickSetting.h"
#include "presentations/ballForce.h"
#include "presentations/sphereAnimScript3.h"

namespace dd {

class Node;
class RandomSource;
class Screen;

// The football kick that presents a draw's result on the Football Game screen and the Hockey
// edition of the lottery: the kicker runs in and strikes, the keeper dives, the ball flies to
// its target and, at the goal, the result is shown and the screen reloads 4 seconds later. It
// simulates positions frame by frame in nodes; drawing them is the front end's.
class kickStart : public LiveObject {
  public:
    // What the kick reads from the screen's controller.
    struct Host {
        // The lottery controller `apimain`'s result text; set on the Hockey screen only, and
        // what tells the two screens apart.
        std::function<std::string()> apimainResult;
        // The Football Game controller's `resultNum`.
        std::function<int()> resultNum;
        // The Football Game controller's camera animator `camAnim`.
        Node* camAnim = nullptr;
        // Starts the blinking of the board's highlight `glowImage` entry n (Football Game).
        std::function<void(int n)> glowResult;
        // Reloads the screen of that build index (`resetScene`).
        std::function<void(int buildIndex)> resetScene;
    };

    static constexpr double kReloadSeconds = 4.0;
    static constexpr int kHockeyScreen = 3;
    static constexpr int kFootballScreen = 4;

    // Builds inside kickObj: the animators "anim" (kicker) and "animTwo" (keeper), the
    // positions "kicker", "keeper" and "ballTr", the group "endPos" of positions "0" to "79",
    // the label "resultBig", the ball's spin: the animator "sphereSpin" and the control
    // "animStop" its end is reported to, and, on the Hockey screen, the group "hitScene"
    // (hidden until the kick).
    kickStart(Screen& screen, Node& kickObj, Host host, RandomSource& random,
              KickSetting setting = KickSetting::standard());

    // Chooses targetNum and aims the ball at it; the ball on the spot spins ("spin").
    void start() override;
    void update(double dt) override;

    // The controllers call it when the result is to be shown.
    void kickMainFunc();
    // The Football Game's result: the ball heads for that target from now on, even in flight.
    void aimAt(int resultNum);

    // Called by the ball.
    std::string resultText() const;
    void goalScored();

    bool hockey() const { return static_cast<bool>(host_.apimainResult); }
    int targetNum() const { return targetNum_; }
    const KickSetting& setting() const { return setting_; }
    ballForce& ball() { return *ball_; }
    sphereAnimScript3& sphereAnim() { return *sphere_; }
    Node& endPos(int n) const { return *endPos_.at(static_cast<std::size_t>(n)); }

  private:
    enum class Phase { Waiting, Kicking, Flying, Scored };

    void strike();

    Screen& screen_;
    Host host_;
    RandomSource& random_;
    KickSetting setting_;
    Node& anim_;
    Node& animTwo_;
    Node& kicker_;
    Node& keeper_;
    Node& sphereSpin_;
    Node* hitScene_ = nullptr;
    std::vector<Node*> endPos_;
    std::unique_ptr<ballForce> ball_;
    std::unique_ptr<sphereAnimScript3> sphere_;
    int targetNum_ = 0;
    Phase phase_ = Phase::Waiting;
    float diveSide_ = 0.f;
};

}  // namespace dd
