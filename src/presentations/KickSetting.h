#pragma once

#include <vector>

#include "presentations/Vec3.h"

namespace dd {

// The screen data of the football kick: where everything stands, how fast it moves, the goal's
// trigger volume and the target points, one per result number.
struct KickSetting {
    Vec3 ballStart{0.f, 0.11f, 0.f};
    Vec3 kickerStart{-1.2f, 0.f, -2.5f};
    float kickerRunSpeed = 3.f;
    // The kicker strikes once this close to the ball.
    float strikeRadius = 0.35f;
    Vec3 keeperStart{0.f, 0.f, 11.2f};
    float keeperDiveDistance = 1.8f;
    float keeperDiveSpeed = 4.f;
    // The keeper's lean at the end of a dive, degrees.
    float keeperDiveLean = 75.f;
    // Ball flight, units per second.
    float speed = 18.f;
    float ballRadius = 0.11f;
    // The trigger tagged "goal": the box behind the goal line.
    Vec3 goalMin{-3.66f, 0.f, 11.f};
    Vec3 goalMax{3.66f, 2.44f, 13.f};
    // endPos: result numbers 0 to 49 on the keeper's left half, 50 to 79 on the right, on the
    // goal line, so the ball scores as it arrives.
    std::vector<Vec3> endPos;
    // The ball's resting angles about z once its opening spin ends, degrees, and the one used.
    std::vector<float> rotPos{0.f, 36.f, 72.f, 108.f, 144.f};
    int rotNum = 3;

    static constexpr int kResults = 80;

    static KickSetting standard();
    bool inGoal(const Vec3& point) const;
};

}  // namespace dd
