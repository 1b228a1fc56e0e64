#pragma once

#include "ScriptedGameFixture.h"
#include "chipboard/mainLogicATwo.h"

namespace dd::test {

// The Card-16 screen against a scripted game server.
class Card16Fixture : public ScriptedGameFixture {
  protected:
    Card16Fixture() { envelopedServer(); }

    mainLogicATwo& game() { return static_cast<mainLogicATwo&>(*runtime.currentScreen()); }
    void openGame() {
        open(screens::kCard16);
        frames(1);
    }
};

}  // namespace dd::test
