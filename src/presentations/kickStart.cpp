#include "presentations/kickStart.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/Node.h"
#include "platform/NumberText.h"
#include "platform/RandomSource.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"

namespace dd {
namespace {

Vec3 at(const Node& node) {
    return {node.x(), node.y(), node.z()};
}
void place(Node& node, const Vec3& p) {
    node.setPosition(p.x, p.y, p.z);
}

}  // namespace

kickStart::kickStart(Screen& screen, Node& kickObj, Host host, RandomSource& random,
                     KickSetting setting)
    : LiveObject("kickStart"),
      screen_(screen),
      host_(std::move(host)),
      random_(random),
      setting_(std::move(setting)),
      anim_(kickObj.animator("anim")),
      animTwo_(kickObj.animator("animTwo")),
      kicker_(kickObj.position("kicker")),
      keeper_(kickObj.position("keeper")),
      sphereSpin_(kickObj.animator("sphereSpin")) {
    assert(setting_.endPos.size() >= KickSetting::kResults &&
           "the goal needs a target point for every result number");
    assert((host_.apimainResult || host_.resultNum) &&
           "the kick presents some controller's result");
    place(kicker_, setting_.kickerStart);
    place(keeper_, setting_.keeperStart);
    Node& ballTr = kickObj.position("ballTr");
    place(ballTr, setting_.ballStart);
    Node& targets = kickObj.group("endPos");
    endPos_.reserve(setting_.endPos.size());
    for (std::size_t n = 0; n < setting_.endPos.size(); ++n) {
        Node& target = targets.position(std::to_string(n));
        place(target, setting_.endPos[n]);
        endPos_.push_back(&target);
    }
    Node& resultBig = kickObj.label("resultBig");
    if (hockey()) {
        hitScene_ = &kickObj.group("hitScene");
        hitScene_->setShown(false);
    }
    ball_ =
        std::make_unique<ballForce>(*this, ballTr, resultBig, setting_.speed, setting_.ballRadius);
    // The ball is the sphere: it spins in the net after the goal and comes to rest there.
    sphere_ = std::make_unique<sphereAnimScript3>(ballTr, setting_.rotPos, setting_.rotNum);
    // The end of the spin is the front end's report, not the operator's touch: it comes as a
    // submit, which leaves the selected control (a held bet cell, say) as it is. The animator
    // then rests, so the next goal's "spin" reads as a change.
    kickObj.button("animStop").onSubmit = [this] {
        sphereSpin_.setState("rest");
        sphere_->animStop();
    };
}

void kickStart::start() {
    targetNum_ = random_.range(0, KickSetting::kResults);
    ball_->setTarget(endPos(targetNum_));
}

void kickStart::aimAt(int resultNum) {
    if (resultNum < 0 || resultNum >= static_cast<int>(endPos_.size())) return;
    ball_->setTarget(endPos(resultNum));
}

void kickStart::kickMainFunc() {
    if (phase_ != Phase::Waiting) return;
    phase_ = Phase::Kicking;
    if (hitScene_) hitScene_->setShown(true);
    anim_.setState("kick");
    const int side = hockey() ? targetNum_ : host_.resultNum();
    const bool right = side >= 50;
    animTwo_.setState(right ? "saveRight" : "saveLeft");
    diveSide_ = right ? 1.f : -1.f;
}

void kickStart::strike() {
    phase_ = Phase::Flying;
    ball_->setStartMove(true);
    if (!hockey() && host_.camAnim) host_.camAnim->setState("camBallFollow");
}

void kickStart::update(double dt) {
    const float step = static_cast<float>(dt);
    if (phase_ == Phase::Kicking || phase_ == Phase::Flying || phase_ == Phase::Scored) {
        // The keeper goes to his side whether or not the ball has left.
        const Vec3 dive{setting_.keeperStart.x + diveSide_ * setting_.keeperDiveDistance,
                        setting_.keeperStart.y, setting_.keeperStart.z};
        const Vec3 now = Vec3::moveTowards(at(keeper_), dive, setting_.keeperDiveSpeed * step);
        place(keeper_, now);
        const float done = 1.f - Vec3::distance(now, dive) / setting_.keeperDiveDistance;
        keeper_.setRotation(-diveSide_ * setting_.keeperDiveLean * std::clamp(done, 0.f, 1.f));
    }
    if (phase_ == Phase::Kicking) {
        const Vec3 to =
            Vec3::moveTowards(at(kicker_), at(ball_->ballTr()), setting_.kickerRunSpeed * step);
        place(kicker_, to);
        if (Vec3::distance(to, at(ball_->ballTr())) <= setting_.strikeRadius) strike();
    }
    ball_->update(dt);
}

std::string kickStart::resultText() const {
    if (hockey()) return host_.apimainResult();
    return wholeNumberText(host_.resultNum());
}

void kickStart::goalScored() {
    phase_ = Phase::Scored;
    sphereSpin_.setState("spin");
    const bool onHockey = hockey();
    if (!onHockey && host_.glowResult) host_.glowResult(host_.resultNum());
    // The reload belongs to the screen: leaving it earlier abandons the call.
    screen_.runtime().delay(screen_.tasks(), kReloadSeconds, [this, onHockey] {
        if (host_.resetScene) host_.resetScene(onHockey ? kHockeyScreen : kFootballScreen);
    });
}

}  // namespace dd
