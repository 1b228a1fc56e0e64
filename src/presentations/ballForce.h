#pragma once

#include "presentations/Vec3.h"

namespace dd {

class Node;
class kickStart;

// The ball of the football kick: flies straight at the target's current position while
// startMove is set, and scores once it enters the goal's trigger. Where it is drawn is the
// front end's; after the goal the ball is the physics service's (kinematic() turns false).
class ballForce {
  public:
    // ballTr and resultBig are the screen's nodes; target is set before the kick.
    ballForce(kickStart& ks, Node& ballTr, Node& resultBig, float speed, float radius);
    ballForce(const ballForce&) = delete;
    ballForce& operator=(const ballForce&) = delete;

    void update(double dt);
    void setTarget(Node& target) { target_ = &target; }

    Node& ballTr() const { return ballTr_; }
    Node* target() const { return target_; }
    bool startMove() const { return startMove_; }
    void setStartMove(bool on) { startMove_ = on; }
    bool kinematic() const { return kinematic_; }
    float speed() const { return speed_; }

  private:
    void OnGoal();

    kickStart& ks_;
    Node& ballTr_;
    Node& resultBig_;
    Node* target_ = nullptr;
    float speed_;
    float radius_;
    bool startMove_ = false;
    bool kinematic_ = true;
};

}  // namespace dd
