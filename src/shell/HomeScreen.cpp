/*
 * Builds the node tree once in the constructor and fills it in start(), which copies the login id
 * and balance from the shared state, points the login address at this screen's server base and
 * hides buttons whose target screen is not registered.
 */
#include "shell/HomeScreen.h"

#include "platform/NumberText.h"
#include "platform/Runtime.h"
#include "shell/ScreenTable.h"
#include "shell/notchSol.h"

namespace dd {

HomeScreen::HomeScreen(Runtime& runtime, AppContext& context)
    : Screen(runtime, "Vorla", screens::kVorla),
      context_(context),
      id_(root().label("id")),
      balance_(root().label("balance")) {
    for (const char* name : kGameSwitches) root().button(name, [this] { loadOtherGame(); });
    root().button("reports", [this] { reports(); });
    root().button("exitFunc", [this] { exitFunc(); });
    addObject(std::make_unique<notchSol>(root(), context_.display));
}

void HomeScreen::start() {
    context_.state.login.url = context_.bases.vorla;
    context_.state.login.sceneBack = screens::kVorla;
    id_.setText(context_.state.login.logedId);
    balance_.setText(wholeNumberText(context_.state.mainMoney));
    // require() looks nodes up by the names the constructor gave them, so both must change
    // together.
    for (const char* name : kGameSwitches) require(name).setShown(runtime().hasScreen(name));
    require("reports").setShown(runtime().buildIndexOf("Reports").has_value());
}

void HomeScreen::applicationPause(bool paused) {
    if (!paused) context_.state.login.url = context_.bases.vorla;
}

void HomeScreen::loadOtherGame() {
    // One handler serves every game switch, since the selected name tells which screen to open.
    runtime().openScreen(runtime().selectedName());
}

void HomeScreen::reports() {
    runtime().openScreen(screens::kReports);
}

void HomeScreen::exitFunc() {
    runtime().openScreen(screens::kLogin);
}

}  // namespace dd
