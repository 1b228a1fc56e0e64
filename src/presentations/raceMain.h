#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/LiveObject.h"
#include "presentations/RaceField.h"
#include "presentations/RaceSetting.h"
#include "presentations/camera.h"

namespace dd {

class Node;
class RandomSource;
class Screen;

// The horse race that presents a Horse Game result: 1 second after the race view is shown the
// gate opens and the field runs (RaceField steers it towards the controller's `winner`), the
// drone view flies once when the leader passes its trigger and gives way to the main camera as
// the race closes, and at the finish the winning picture is shown and the screen reloads
// 3 seconds later. It keeps positions in nodes; drawing them is the front end's.
class raceMain : public LiveObject {
  public:
    struct Host {
        // The controller's `resultNum`: which picture the result overlay shows.
        std::function<int()> resultNum;
        // `ims`: the horses' pictures by number.
        std::function<std::string(int)> picture;
        // Reloads the current screen.
        std::function<void()> reload;
    };

    static constexpr double kGateSeconds = 1.0;
    static constexpr double kReloadSeconds = 3.0;

    // Builds inside racemain: the positions "horses/0" to "horses/9" (speed: the running
    // animation's speed), the labels "textNums/0" to "textNums/9" (each horse's number, moved to
    // the slot of its rank), the positions "midRace/0".., "MainCamera" and "Finish", the groups
    // "closedDoors" and "OpenDoors", the main camera "cam" (rotationX pitch, rotationY yaw;
    // usable while it is the one in use), the group "cineCamera" (the drone view, shown while in
    // use) with its animator "camShake", the rig "one", the result overlay "finalObj" with its
    // image "finalImage", and the button "disableCineCam".
    raceMain(Screen& screen, Node& racemain, Host host, RandomSource& random,
             const RaceSetting& setting = RaceSetting::standard());

    void update(double dt) override;

    // The race view was shown: the gate opens a second later.
    void begin();
    // The controller's result: `winner` and `horsespeedOne` together.
    void setWinner(int number) { field_.setWinner(number); }
    void cineCameraFunc();
    void endRaceFunc();

    int winner() const { return field_.winner(); }
    bool cineBool() const { return cineBool_; }
    const RaceField& field() const { return field_; }
    const camera& cam() const { return cam_; }

  private:
    void showDrone(bool on);
    void finish();
    void publish();

    Screen& screen_;
    Host host_;
    RaceField field_;
    camera cam_;
    Node& horses_;
    Node& textNums_;
    Node& mainCamera_;
    Node& finishLine_;
    Node& closedDoors_;
    Node& openDoors_;
    Node& camNode_;
    Node& cineCamera_;
    Node& camShake_;
    Node& rig_;
    Node& finalObj_;
    Node& finalImage_;
    bool begun_ = false;
    bool cineBool_ = false;
};

}  // namespace dd
