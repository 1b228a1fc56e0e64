/*
 * Remembers a build index until play is pressed. The choice buttons go through choose(), which
 * sets sceneLoad and the preview picture together, and playButton() opens that index. Leaving by
 * exitFunc() first empties the ticket holder found in start().
 */
#include "shell/menuCombine.h"

#include "platform/Runtime.h"
#include "shell/ScreenTable.h"
#include "shell/allval.h"
#include "shell/notchSol.h"

namespace dd {

menuCombine::menuCombine(Runtime& runtime, AppContext& context)
    : Screen(runtime, "Lobby", screens::kLobby),
      context_(context),
      prevIm_(root().image("prevIm")),
      id_(root().label("id")) {
    root().button("soratScene", [this] { soratScene(); });
    root().button("diceScene", [this] { diceScene(); });
    root().button("abScene", [this] { abScene(); });
    root().button("wheelScene", [this] { wheelScene(); });
    root().button("tweleveScene", [this] { tweleveScene(); });
    root().button("HorseScene", [this] { HorseScene(); });
    root().button("playButton", [this] { playButton(); });
    root().button("exitFunc", [this] { exitFunc(); });
    addObject(std::make_unique<notchSol>(root(), context_.display));
}

void menuCombine::start() {
    // The same pair as soratScene() sets, so play has a target before any choice is made.
    sceneLoad = 2;
    id_.setText(context_.state.login.logedId);
    prevIm_.setPicture(previews[0]);
    // Stays null if no holder is found or the object has another type, hence the test in
    // exitFunc().
    allVal_ = dynamic_cast<allval*>(runtime().findObject("allVal"));
}

void menuCombine::choose(int buildIndex, std::size_t preview) {
    sceneLoad = buildIndex;
    prevIm_.setPicture(previews[preview]);
}

void menuCombine::playButton() {
    runtime().openScreen(sceneLoad);
}

void menuCombine::exitFunc() {
    if (allVal_) allVal_->clearAll();
    runtime().openScreen(screens::kLogin);
}

}  // namespace dd
