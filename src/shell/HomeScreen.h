#pragma once

#include "platform/Screen.h"
#include "shell/AppContext.h"

namespace dd {

// Screen 2 until the number lottery takes it over: the signed-in retailer, the balance and the
// ways on to the other screens. Game-switch buttons carry the name of the screen they open and
// are shown only for screens the terminal has.
class HomeScreen : public Screen {
  public:
    HomeScreen(Runtime& runtime, AppContext& context);

    void start() override;
    void applicationPause(bool paused) override;

    void loadOtherGame();
    void reports();
    void exitFunc();

    static constexpr const char* kGameSwitches[] = {"Hockey", "Card16", "HorseGame", "FootballGame",
                                                    "Lobby"};

  private:
    AppContext& context_;
    Node& id_;
    Node& balance_;
};

}  // namespace dd
