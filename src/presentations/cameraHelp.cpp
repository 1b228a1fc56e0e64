/*
 * Advances the rig's x each frame from the field's ranking, so the horses must be ranked before
 * it.
 */
#include "presentations/cameraHelp.h"

#include "presentations/RaceField.h"

namespace dd {

void cameraHelp::update(const RaceField& field, double dt) {
    if (!startRace) return;
    if (endRace) {
        x = field.leader().x + 3.f;
        return;
    }
    speed = field.last().speed + speedboost;
    x += speed * static_cast<float>(dt);
}

}  // namespace dd
