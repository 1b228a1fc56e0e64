#pragma once

#include <vector>

#include "presentations/Vec3.h"

namespace dd {

// The screen data of the horse race: the track along +x away from the world origin, the lanes,
// the checkpoint triggers ("midRace"), the drone-view trigger ("MainCamera"), the finish
// ("Finish"), the rank label slots, the camera anchors and the follow rates. The geometry is
// chosen so that the steering brings the drawn horse home first whenever the result is known
// before the leaders reach their 8th checkpoint (the race tests prove it over many seeds).
struct RaceSetting {
    static constexpr int kHorses = 10;

    float startX = 60.f;
    // Lane of horse n: laneZ0 + n × laneGap.
    float laneZ0 = -4.5f;
    float laneGap = 1.f;
    std::vector<float> checkpoints;
    float droneX = 0.f;
    float finishX = 0.f;
    // Rank label slots above the field, rank 0 first.
    std::vector<Vec3> textNums;
    // The rig runs this much faster than the last horse.
    float speedboost = 0.4f;
    // The main camera follows its anchor at this rate (fraction per second).
    float cameraSpeed = 2.5f;
    // Anchors as offsets from the rig, with the camera's pitch and yaw there (degrees; see
    // camera for the convention).
    struct Anchor {
        Vec3 offset;
        float pitch = 0.f;
        float yaw = 0.f;
    };
    Anchor sidePos{{-2.f, 3.5f, -14.f}, -12.f, 180.f};
    Anchor otherSidePos{{-2.f, 3.5f, 14.f}, -12.f, 0.f};
    Anchor topPos{{-8.f, 20.f, 0.f}, -65.f, -90.f};

    static const RaceSetting& standard();
    float laneZ(int horse) const { return laneZ0 + static_cast<float>(horse) * laneGap; }
};

}  // namespace dd
