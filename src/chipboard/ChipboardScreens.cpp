/*
 * Hands the runtime one factory per chip-board game, so each build makes a new game object from
 * the Runtime it is given.
 */
#include "chipboard/ChipboardScreens.h"

#include "chipboard/mainLogicATwo.h"
#include "chipboard/mainLogicATwo2.h"
#include "chipboard/mainLogicATwo3.h"
#include "shell/ScreenTable.h"

namespace dd {

void registerChipboardScreens(AppContext& context) {
    auto& runtime = context.runtime;
    // The factory keeps a reference to the context, which must therefore outlive every later call
    // of it.
    runtime.registerScreen(screens::kCard16, "Card16", [&context](Runtime& r) {
        return std::make_unique<mainLogicATwo>(r, context);
    });
    runtime.registerScreen(screens::kHorseGame, "HorseGame", [&context](Runtime& r) {
        return std::make_unique<mainLogicATwo2>(r, context);
    });
    runtime.registerScreen(screens::kFootballGame, "FootballGame", [&context](Runtime& r) {
        return std::make_unique<mainLogicATwo3>(r, context);
    });
}

}  // namespace dd
