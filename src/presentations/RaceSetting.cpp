#include "presentations/RaceSetting.h"

namespace dd {

const RaceSetting& RaceSetting::standard() {
    static const RaceSetting setting = [] {
        RaceSetting s;
        // Short stretches keep the field close before the steering starts at the 8th
        // checkpoint, and a long run after it leaves the drawn horse time to come through.
        constexpr float kFirst = 3.f;
        constexpr float kSpacing = 4.f;
        constexpr int kCheckpoints = 32;
        for (int n = 0; n < kCheckpoints; ++n) {
            s.checkpoints.push_back(s.startX + kFirst + kSpacing * static_cast<float>(n));
        }
        s.droneX = s.startX + 6.f;
        s.finishX = s.checkpoints.back() + 6.f;
        for (int rank = 0; rank < kHorses; ++rank) {
            s.textNums.push_back({0.f, 2.6f, s.laneZ0 + static_cast<float>(rank) * s.laneGap});
        }
        return s;
    }();
    return setting;
}

}  // namespace dd
