/*
 * Eases the race camera towards an anchor that travels with the rig. Each update first applies the
 * keys, which pick the anchor or snap the view at once, then closes a fraction of the remaining
 * distance and angle. It reads the rig and the ranking, so the field has to be updated before it.
 */
#include "presentations/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "presentations/RaceField.h"

namespace dd {
namespace {

constexpr float kDegrees = 180.f / std::numbers::pi_v<float>;

// The angle from `from` towards `to` by `fraction`, the short way round.
float turnTowards(float from, float to, float fraction) {
    // From 170 to -170 the difference of -340 becomes +20, so half the way gives 180 rather than a
    // swing through 0.
    float delta = std::fmod(to - from, 360.f);
    if (delta > 180.f) delta -= 360.f;
    if (delta < -180.f) delta += 360.f;
    return from + delta * fraction;
}

}  // namespace

camera::camera(const RaceSetting& setting) : speed(setting.cameraSpeed), setting_(setting) {
    // Starting on the side anchor avoids a glide into place on the first frames.
    const auto& side = setting.sidePos;
    position = {setting.startX + side.offset.x, side.offset.y, side.offset.z};
    pitch = side.pitch;
    yaw = side.yaw;
}

const RaceSetting::Anchor& camera::anchor() const {
    // The top view wins while both flags are set.
    if (top) return setting_.topPos;
    if (otherSide) return setting_.otherSidePos;
    return setting_.sidePos;
}

void camera::lookAt(const Vec3& target) {
    const Vec3 d{target.x - position.x, target.y - position.y, target.z - position.z};
    // Yaw 0 faces -z, hence the negated parts: a target straight towards -x gives 90.
    yaw = std::atan2(-d.x, -d.z) * kDegrees;
    pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kDegrees;
}

void camera::update(const RaceField& field, Keys keys, double dt) {
    if (!field.endRace()) {
        if (keys.t) top = !top;
        if (keys.o) otherSide = !otherSide;
        // The snap is not held: while the camera moves, the easing below starts turning it back in
        // this same frame.
        if (keys.l) {
            lockat = !lockat;
            if (lockat) {
                // The winner's number may lie outside the ranks, and ranked throws on those.
                const int rank = std::clamp(field.winner(), 0, RaceSetting::kHorses - 1);
                const horseSpeed& horse = field.ranked(rank);
                lookAt({horse.x, 0.f, horse.z});
            } else {
                float minX = field.last().x, maxX = field.leader().x;
                float minZ = field.horse(0).z, maxZ = minZ;
                for (int n = 0; n < RaceSetting::kHorses; ++n) {
                    const horseSpeed& horse = field.horse(n);
                    minX = std::min(minX, horse.x);
                    maxX = std::max(maxX, horse.x);
                    minZ = std::min(minZ, horse.z);
                    maxZ = std::max(maxZ, horse.z);
                }
                lookAt({(minX + maxX) / 2, 0.f, (minZ + maxZ) / 2});
            }
        }
    }
    if (!moving_) return;
    const auto& target = anchor();
    // At rate 2.5 a frame of 0.5 s would give 1.25; the clamp lands on the anchor instead of
    // overshooting.
    const float fraction = std::clamp(speed * static_cast<float>(dt), 0.f, 1.f);
    const Vec3 goal{field.one().x + target.offset.x, target.offset.y, target.offset.z};
    position = {position.x + (goal.x - position.x) * fraction,
                position.y + (goal.y - position.y) * fraction,
                position.z + (goal.z - position.z) * fraction};
    pitch = turnTowards(pitch, target.pitch, fraction);
    yaw = turnTowards(yaw, target.yaw, fraction);
}

}  // namespace dd
