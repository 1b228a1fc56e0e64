/*
 * Puts the race on the screen: it owns the field and the camera, and copies their numbers into
 * nodes. begin opens the gates after a delay; from then on each update advances the field, reacts
 * to its events, moves the camera and publishes the positions. The drone view and the normal
 * camera take turns, with cineBool_ remembering which one the next toggle leaves. The finish
 * freezes camera and rig and schedules the reload.
 */
#include "presentations/raceMain.h"

#include "platform/Node.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"

namespace dd {
namespace {

// The speed at which a horse's animation plays at pace 1; 6.9 plays at 1.5.
constexpr float kRunningAnimationPace = 4.6f;

bool pressed(const Runtime& runtime, char letter) {
    return runtime.keyDownThisFrame(Key::letterKey(letter));
}

}  // namespace

raceMain::raceMain(Screen& screen, Node& racemain, Host host, RandomSource& random,
                   const RaceSetting& setting)
    : LiveObject("raceMain"),
      screen_(screen),
      host_(std::move(host)),
      field_(setting, random),
      cam_(setting),
      horses_(racemain.group("horses")),
      textNums_(racemain.group("textNums")),
      mainCamera_(racemain.position("MainCamera")),
      finishLine_(racemain.position("Finish")),
      closedDoors_(racemain.group("closedDoors")),
      openDoors_(racemain.group("OpenDoors")),
      camNode_(racemain.position("cam")),
      cineCamera_(racemain.group("cineCamera")),
      camShake_(cineCamera_.animator("camShake")),
      rig_(racemain.position("one")),
      finalObj_(racemain.group("finalObj")),
      finalImage_(finalObj_.image("finalImage")) {
    for (int n = 0; n < RaceSetting::kHorses; ++n) {
        horses_.position(std::to_string(n));
        // Nodes are named from 0 like the horses, but the labels read 1 to 10.
        textNums_.label(std::to_string(n), std::to_string(n + 1));
    }
    Node& checkpoints = racemain.group("midRace");
    for (std::size_t n = 0; n < setting.checkpoints.size(); ++n) {
        checkpoints.position(std::to_string(n)).setPosition(setting.checkpoints[n], 0, 0);
    }
    mainCamera_.setPosition(setting.droneX, 0, 0);
    finishLine_.setPosition(setting.finishX, 0, 0);
    openDoors_.setShown(false);
    cineCamera_.setShown(false);
    finalObj_.setShown(false);
    racemain.button("disableCineCam", [this] { cineCameraFunc(); });
    // Puts horses, labels and camera in place before the first update.
    publish();
}

void raceMain::begin() {
    // A second call would schedule the start twice.
    if (begun_) return;
    begun_ = true;
    screen_.runtime().delay(screen_.tasks(), kGateSeconds, [this] {
        field_.startRace();
        openDoors_.setShown(true);
        closedDoors_.setShown(false);
    });
}

// Exactly one of the two cameras is in use after each call.
void raceMain::showDrone(bool on) {
    cineCamera_.setShown(on);
    camNode_.setUsable(!on);
    if (on) camShake_.setState("droneview");
}

void raceMain::cineCameraFunc() {
    showDrone(!cineBool_);
    cineBool_ = !cineBool_;
}

void raceMain::endRaceFunc() {
    cineCamera_.setShown(false);
    camNode_.setUsable(true);
}

void raceMain::update(double dt) {
    const Runtime& runtime = screen_.runtime();
    const auto events = field_.update(dt);
    if (events.droneTriggered) {
        showDrone(true);
        // Set outright, not toggled: the trigger turns the drone view on even if it was on
        // already, and the next toggle must leave it.
        cineBool_ = true;
        mainCamera_.setShown(false);
    }
    // Handled after the drone trigger, so the normal camera wins if both fall in one frame.
    if (events.closing) endRaceFunc();
    if (!field_.endRace() && pressed(runtime, 'c')) cineCameraFunc();
    cam_.update(field_, {pressed(runtime, 't'), pressed(runtime, 'o'), pressed(runtime, 'l')}, dt);
    // The field reports a finisher once, so only one reload is scheduled. Publishing afterwards
    // still shows the last camera move.
    if (events.finishedBy) finish();
    publish();
}

void raceMain::finish() {
    finishLine_.setShown(false);
    cam_.stop();
    // Only the rig halts; the horses keep running past the line.
    field_.one().startRace = false;
    // The picture follows the controller's result, not the horse that crossed first.
    finalImage_.setPicture(host_.picture(host_.resultNum()));
    finalObj_.setShown(true);
    screen_.runtime().delay(screen_.tasks(), kReloadSeconds, [this] { host_.reload(); });
}

void raceMain::publish() {
    const RaceSetting& setting = field_.setting();
    for (int n = 0; n < RaceSetting::kHorses; ++n) {
        const horseSpeed& horse = field_.horse(n);
        // Relies on the constructor having created a child for every horse number.
        Node& node = *horses_.child(std::to_string(n));
        node.setPosition(horse.x, 0, horse.z);
        node.setSpeed(horse.startRace ? horse.speed / kRunningAnimationPace : 0.f);
    }
    for (int rank = 0; rank < RaceSetting::kHorses; ++rank) {
        const Vec3& slot = setting.textNums[static_cast<std::size_t>(rank)];
        // The label belongs to the horse and the slot to the rank: when horse 6 leads, the label
        // reading 7 moves to slot 0. Slot x is relative to the rig, so the row travels with it.
        textNums_.child(std::to_string(field_.ranked(rank).Name))
            ->setPosition(field_.one().x + slot.x, slot.y, slot.z);
    }
    rig_.setPosition(field_.one().x, 0, 0);
    camNode_.setPosition(cam_.position.x, cam_.position.y, cam_.position.z);
    camNode_.setRotationX(cam_.pitch);
    camNode_.setRotationY(cam_.yaw);
}

}  // namespace dd
