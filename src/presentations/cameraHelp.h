#pragma once

namespace dd {

class RaceField;

// The camera rig that runs along with the field and carries the trackside camera: before the
// end of the race it runs at the last horse's speed plus `speedboost`; once its `endRace` is
// set it stands 3 units ahead of the leader.
class cameraHelp {
  public:
    void update(const RaceField& field, double dt);

    bool startRace = false;
    bool endRace = false;
    float speed = 0.f;
    float speedboost = 0.f;
    float x = 0.f;
};

}  // namespace dd
