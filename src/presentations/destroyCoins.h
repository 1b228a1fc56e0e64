#pragma once

#include <string>

#include "platform/LiveObject.h"
#include "presentations/Vec3.h"

namespace dd {

class Node;
class Screen;

// The flying chip of the bet board: every frame it moves its node towards finalPos by the
// fraction speed × frame time of the way left (at most all of it), and 1 second after it was
// made it hides the node and removes itself. One node has at most one flying chip: launching
// another on it replaces the one in flight. How the node is drawn is the front end's.
//
// The board flies its chips in a flight space of its own, since the core knows no pixels: the
// chip starts at the marker of the selected chip (`passer`) at kPasser and lands on the cell at
// kCell, so x is the fraction of the way; the front end maps it onto its path from the chip to
// the cell.
class destroyCoins : public LiveObject {
  public:
    static constexpr float kSpeed = 9.f;
    static constexpr double kLifetime = 1.0;
    static constexpr Vec3 kPasser{0.f, 0.f, 0.f};
    static constexpr Vec3 kCell{1.f, 0.f, 0.f};

    // Shows the chip at from and flies it to finalPos; the screen owns the flight.
    static destroyCoins& launch(Screen& screen, Node& chip, Vec3 from, Vec3 finalPos);
    // The name under which the flight of that node is found.
    static std::string nameFor(const Node& chip);

    void update(double dt) override;

    float speed = kSpeed;
    Vec3 finalPos;

  private:
    destroyCoins(Screen& screen, Node& chip, Vec3 finalPos);

    Screen& screen_;
    Node& chip_;
    double age_ = 0;
};

}  // namespace dd
