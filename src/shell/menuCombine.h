#pragma once

#include <array>
#include <string>

#include "platform/Screen.h"
#include "shell/AppContext.h"

namespace dd {

class allval;

// The lobby: six game choices with their previews, a play button that opens the chosen game's
// build index, and an exit that forgets the last-ticket markers and returns to the login screen.
class menuCombine : public Screen {
  public:
    menuCombine(Runtime& runtime, AppContext& context);

    void start() override;

    void soratScene() { choose(2, 0); }
    void diceScene() { choose(3, 1); }
    void abScene() { choose(4, 2); }
    void wheelScene() { choose(5, 3); }
    void tweleveScene() { choose(6, 4); }
    void HorseScene() { choose(7, 5); }
    void playButton();
    void exitFunc();

    int sceneLoad = 2;
    static constexpr std::array<const char*, 6> previews{"preview-vorla",    "preview-hockey",
                                                         "preview-football", "preview-card16",
                                                         "preview-twelve",   "preview-horse"};

  private:
    void choose(int buildIndex, std::size_t preview);

    AppContext& context_;
    Node& prevIm_;
    Node& id_;
    allval* allVal_ = nullptr;
};

}  // namespace dd
