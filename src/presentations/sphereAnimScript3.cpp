/*
 * Puts a sphere node at its resting rotation, using two fixed angles and one picked by index.
 */
#include "presentations/sphereAnimScript3.h"

#include <cassert>
#include <utility>

#include "platform/Node.h"

namespace dd {

sphereAnimScript3::sphereAnimScript3(Node& sphere, std::vector<float> rotPos, int rotNum)
    : sphere_(sphere), rotPos_(std::move(rotPos)), rotNum_(rotNum) {
    // The check reads the member because the rotPos parameter has already been moved from.
    assert(rotNum_ >= 0 && static_cast<std::size_t>(rotNum_) < rotPos_.size() &&
           "rotNum picks one of the resting angles");
}

void sphereAnimScript3::animStop() {
    sphere_.setRotationX(kRestX);
    sphere_.setRotationY(kRestY);
    sphere_.setRotation(restingZ());
}

}  // namespace dd
