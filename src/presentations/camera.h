#pragma once

#include "presentations/RaceSetting.h"
#include "presentations/Vec3.h"

namespace dd {

class RaceField;

// The main camera of the race: it follows one of three anchors on the rig (side, other side,
// top) at `speed` per second, position and rotation alike. Until the race closes, T flips the
// top view, O the other side, and L turns the camera at once towards the horse that holds rank
// `winner` (on) or the middle of the field (off). Pitch and yaw are degrees; at yaw 0 the
// camera looks along -z, and a negative pitch looks down.
class camera {
  public:
    struct Keys {
        bool t = false;
        bool o = false;
        bool l = false;
    };

    explicit camera(const RaceSetting& setting);

    void update(const RaceField& field, Keys keys, double dt);
    // Stops its movement (the finish).
    void stop() { moving_ = false; }

    bool top = false;
    bool lockat = false;
    bool otherSide = false;
    float speed;
    Vec3 position;
    float pitch = 0.f;
    float yaw = 0.f;

  private:
    const RaceSetting::Anchor& anchor() const;
    void lookAt(const Vec3& target);

    const RaceSetting& setting_;
    bool moving_ = true;
};

}  // namespace dd
