#pragma once

#include <array>
#include <optional>

#include "presentations/RaceSetting.h"
#include "presentations/cameraHelp.h"
#include "presentations/horseSpeed.h"

namespace dd {

class RandomSource;

// The horses of the race and how they are steered, with no screen attached: random speeds at
// the start and at every checkpoint, bent from the 8th checkpoint on towards the designated
// winner, the ranking by distance from the origin, the drone and finish triggers and the rig.
// raceMain shows it; the race tests run it alone.
class RaceField {
  public:
    struct Events {
        bool droneTriggered = false;
        // The first horse came within 15 units of the finish line this frame.
        bool closing = false;
        // The horse that entered the finish first, on the frame it did.
        std::optional<int> finishedBy;
    };

    RaceField(const RaceSetting& setting, RandomSource& random);

    // Every horse starts running at a speed from 4.5 to 5.2; the rig starts.
    void startRace();
    Events update(double dt);

    // The controller's result: the designated winner, or none when the number is no horse's.
    void setWinner(int number);

    const RaceSetting& setting() const { return setting_; }
    int winner() const { return winner_; }
    const horseSpeed* horsespeedOne() const { return horsespeedOne_; }
    const horseSpeed& horse(int number) const { return horsespeedRef_.at(number); }
    horseSpeed& horse(int number) { return horsespeedRef_.at(number); }
    // The current ranking: entry 0 is the leader.
    const horseSpeed& ranked(int rank) const { return *horsespeed_.at(rank); }
    const horseSpeed& leader() const { return ranked(0); }
    const horseSpeed& last() const { return ranked(RaceSetting::kHorses - 1); }
    int rankOf(const horseSpeed& horse) const;
    bool running() const { return running_; }
    bool endRace() const { return endRace_; }
    bool finished() const { return finisher_.has_value(); }
    std::optional<int> finisher() const { return finisher_; }
    cameraHelp& one() { return one_; }
    const cameraHelp& one() const { return one_; }

    static constexpr float kClosingDistance = -15.f;

  private:
    float uniform(float from, float to);
    void rank();
    void checkpoint(horseSpeed& horse);

    const RaceSetting& setting_;
    RandomSource& random_;
    std::array<horseSpeed, RaceSetting::kHorses> horsespeedRef_;
    std::array<horseSpeed*, RaceSetting::kHorses> horsespeed_;
    int winner_ = 0;
    horseSpeed* horsespeedOne_ = nullptr;
    cameraHelp one_;
    bool running_ = false;
    bool endRace_ = false;
    bool droneFired_ = false;
    std::optional<int> finisher_;
};

}  // namespace dd
