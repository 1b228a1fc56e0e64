/*
 * Runs the race as plain numbers, one frame at a time. update moves the horses first, noting the
 * frame's closing, drone and finish events, then re-sorts the ranking, and only then hands each
 * newly reached checkpoint to checkpoint, which draws speeds and steers by that fresh ranking. The
 * rig moves last, from the settled ranks and speeds. The ranking and the designated winner are
 * pointers into the array of horses, so a copied field would still point at the old one.
 */
#include "presentations/RaceField.h"

#include <algorithm>

#include "platform/RandomSource.h"

namespace dd {
namespace {

// Checkpoint numbers from which the steering acts.
constexpr int kLateRace = 8;
// Counted in checkpoints passed by the horse that triggers the steering.
constexpr int kFinalStretch = 10;
// Ranks count from 0, so 5 means sixth place or worse.
constexpr int kFarBehindRank = 5;

}  // namespace

RaceField::RaceField(const RaceSetting& setting, RandomSource& random)
    : setting_(setting), random_(random) {
    for (int n = 0; n < RaceSetting::kHorses; ++n) {
        horseSpeed& horse = horsespeedRef_[static_cast<std::size_t>(n)];
        horse.Name = n;
        horse.x = setting_.startX;
        horse.z = setting_.laneZ(n);
        horse.distance = horse.x - setting_.finishX;
        horsespeed_[static_cast<std::size_t>(n)] = &horse;
    }
    one_.x = setting_.startX;
    one_.speedboost = setting_.speedboost;
    // Until the result arrives the winner is horse 0, as the race starts out.
    horsespeedOne_ = &horsespeedRef_[0];
    rank();
}

// Maps unit() linearly onto the range: 0.5 between 4.5 and 5.2 gives 4.85.
float RaceField::uniform(float from, float to) {
    return from + (to - from) * random_.unit();
}

void RaceField::setWinner(int number) {
    // Stored as given, even when it is no horse's number; the null pointer below is what switches
    // the catch-up steering off.
    winner_ = number;
    horsespeedOne_ = number >= 0 && number < RaceSetting::kHorses
                         ? &horsespeedRef_[static_cast<std::size_t>(number)]
                         : nullptr;
}

void RaceField::startRace() {
    // A repeated call must not draw new speeds in mid-race.
    if (running_) return;
    running_ = true;
    for (auto& horse : horsespeedRef_) {
        horse.startRace = true;
        horse.speed = uniform(4.5f, 5.2f);
    }
    one_.startRace = true;
}

// Compares addresses, so a copy of a horse is not found and yields kHorses, one past the last
// rank.
int RaceField::rankOf(const horseSpeed& horse) const {
    for (int r = 0; r < RaceSetting::kHorses; ++r) {
        if (horsespeed_[static_cast<std::size_t>(r)] == &horse) return r;
    }
    return RaceSetting::kHorses;
}

// The stable sort leaves ties in their previous order: on the standard start line horses 0 and 9
// both measure 3620.25, and horse 0 stays ahead.
void RaceField::rank() {
    std::stable_sort(horsespeed_.begin(), horsespeed_.end(),
                     [](const horseSpeed* a, const horseSpeed* b) {
                         return a->squaredFromOrigin() > b->squaredFromOrigin();
                     });
}

RaceField::Events RaceField::update(double dt) {
    Events events;
    if (!running_) return events;
    const float step = static_cast<float>(dt);
    const auto& checkpoints = setting_.checkpoints;
    for (auto& horse : horsespeedRef_) {
        if (!horse.startRace) continue;
        const float before = horse.x;
        horse.x += horse.speed * step;
        horse.distance = horse.x - setting_.finishX;
        if (horse.distance > kClosingDistance && !endRace_) {
            endRace_ = true;
            events.closing = true;
        }
        // Tests the crossing, not the position, so a long frame cannot jump over the trigger.
        if (!droneFired_ && before < setting_.droneX && horse.x >= setting_.droneX) {
            droneFired_ = true;
            events.droneTriggered = true;
        }
        if (!finisher_ && before < setting_.finishX && horse.x >= setting_.finishX) {
            finisher_ = horse.Name;
            events.finishedBy = horse.Name;
        }
    }
    rank();
    // Triggers after the move, in the order the horses reached them this frame.
    for (auto& horse : horsespeedRef_) {
        // A loop, since one long frame can pass several checkpoints, and each must count.
        while (horse.nextCheckpoint < static_cast<int>(checkpoints.size()) &&
               horse.x >= checkpoints[static_cast<std::size_t>(horse.nextCheckpoint)]) {
            ++horse.nextCheckpoint;
            checkpoint(horse);
        }
    }
    one_.update(*this, dt);
    return events;
}

void RaceField::checkpoint(horseSpeed& horse) {
    ++horse.collideNum;
    horse.speed = uniform(5.4f, 6.4f);
    if (horse.collideNum >= kFinalStretch) {
        if (horse.Name == winner_) horse.speed = uniform(6.6f, 6.7f);
        horseSpeed& second = *horsespeed_[1];
        // A rival in second place is held at 6.1 while more than 20 units remain.
        if (&second != horsespeedOne_ && second.distance < -20.f) second.speed = 6.1f;
        // With the winner over 1.53 units clear, the others get nearly its pace, so the gap
        // changes slowly.
        if (&horse == horsespeedOne_ && horsespeed_[0] == &horse && horse.x - second.x > 1.53f) {
            for (int r = 1; r < RaceSetting::kHorses; ++r) {
                horsespeed_[static_cast<std::size_t>(r)]->speed = uniform(6.5f, 6.61f);
            }
        }
        one_.endRace = true;
    }
    // Comes last to override the draws above. Any horse's checkpoint can set it, and 6.82 beats
    // every other speed given here.
    if (horse.collideNum >= kLateRace && horsespeedOne_ &&
        rankOf(*horsespeedOne_) >= kFarBehindRank) {
        horsespeedOne_->speed = 6.82f;
    }
}

}  // namespace dd
