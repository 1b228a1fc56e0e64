/*
 * Flies a chip's node to its goal as a live object owned by the screen. launch clears any earlier
 * flight of that node, found by its path, before adding the new one; update then eases, ages and
 * finally removes it.
 */
#include "presentations/destroyCoins.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/Node.h"
#include "platform/Screen.h"

namespace dd {

destroyCoins& destroyCoins::launch(Screen& screen, Node& chip, Vec3 from, Vec3 finalPos) {
    // Two flights on one node would fight over it, and the first to end would hide the other.
    if (LiveObject* flying = screen.findObject(nameFor(chip))) screen.destroyObject(*flying);
    chip.setPosition(from.x, from.y, from.z);
    chip.setShown(true);
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<destroyCoins> flight(new destroyCoins(screen, chip, finalPos));
    destroyCoins& made = *flight;
    screen.addObject(std::move(flight));
    return made;
}

std::string destroyCoins::nameFor(const Node& chip) {
    return "destroyCoins " + chip.path();
}

destroyCoins::destroyCoins(Screen& screen, Node& chip, Vec3 finalPos)
    : LiveObject(nameFor(chip)), finalPos(finalPos), screen_(screen), chip_(chip) {}

void destroyCoins::update(double dt) {
    // At speed 9 a frame of 0.05 s covers 45% of the way left.
    const float f = std::clamp(speed * static_cast<float>(dt), 0.f, 1.f);
    chip_.setPosition(std::lerp(chip_.x(), finalPos.x, f), std::lerp(chip_.y(), finalPos.y, f),
                      std::lerp(chip_.z(), finalPos.z, f));
    age_ += dt;
    if (age_ < kLifetime) return;
    chip_.setShown(false);
    // Kept last, so nothing touches this object after its removal.
    screen_.destroyObject(*this);
}

}  // namespace dd
