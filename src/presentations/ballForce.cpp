/*
 * Steps the ball's node towards its target while the kick has it moving, rolling it by the
 * distance covered. Inside the goal it shows the result, stops and notifies the kick.
 */
#include "presentations/ballForce.h"

#include <cmath>
#include <numbers>

#include "platform/Node.h"
#include "presentations/kickStart.h"

namespace dd {
namespace {

Vec3 positionOf(const Node& node) {
    return {node.x(), node.y(), node.z()};
}

}  // namespace

ballForce::ballForce(kickStart& ks, Node& ballTr, Node& resultBig, float speed, float radius)
    : ks_(ks), ballTr_(ballTr), resultBig_(resultBig), speed_(speed), radius_(radius) {}

void ballForce::update(double dt) {
    if (!startMove_ || !target_) return;
    const Vec3 from = positionOf(ballTr_);
    // The target is read every frame: a result that arrives mid-flight still redirects it.
    const Vec3 to = Vec3::moveTowards(from, positionOf(*target_), speed_ * static_cast<float>(dt));
    ballTr_.setPosition(to.x, to.y, to.z);
    // Distance over radius is the angle in radians: 0.11 units at radius 0.11 turn about 57.3
    // degrees.
    const float rolled = Vec3::distance(from, to) / radius_ * 180.f / std::numbers::pi_v<float>;
    ballTr_.setRotation(std::fmod(ballTr_.rotation() + rolled, 360.f));
    if (ks_.setting().inGoal(to)) OnGoal();
}

void ballForce::OnGoal() {
    resultBig_.setText(ks_.resultText());
    kinematic_ = false;
    // Stops update, so one kick scores once.
    startMove_ = false;
    ks_.goalScored();
}

}  // namespace dd
