#pragma once

namespace dd {

// One horse of the race: its number, its forward speed, where it is and how many checkpoints
// it has passed. The race moves and steers it; the front end draws it.
struct horseSpeed {
    int Name = 0;
    float speed = 0.f;
    bool startRace = false;
    float x = 0.f;
    float z = 0.f;
    // x minus the finish line's x: negative before the line.
    float distance = 0.f;
    int collideNum = 0;
    // Index of the next checkpoint ahead of it.
    int nextCheckpoint = 0;

    float squaredFromOrigin() const { return x * x + z * z; }
};

}  // namespace dd
