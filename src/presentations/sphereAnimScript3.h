#pragma once

#include <cstddef>
#include <vector>

namespace dd {

class Node;

// Gives the sphere its resting angle when its spin animation ends: a fixed tilt about x and y
// and the chosen one of the screen's angles about z. The spin itself is the front end's, which
// reports its end through animStop.
class sphereAnimScript3 {
  public:
    static constexpr float kRestX = 58.416f;
    static constexpr float kRestY = -0.442f;

    // rotPos in degrees; rotNum must pick one of them.
    sphereAnimScript3(Node& sphere, std::vector<float> rotPos, int rotNum);
    sphereAnimScript3(const sphereAnimScript3&) = delete;
    sphereAnimScript3& operator=(const sphereAnimScript3&) = delete;

    void animStop();

    Node& sphere() const { return sphere_; }
    float restingZ() const { return rotPos_[static_cast<std::size_t>(rotNum_)]; }

  private:
    Node& sphere_;
    std::vector<float> rotPos_;
    int rotNum_;
};

}  // namespace dd
