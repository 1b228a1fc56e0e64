#include "chipboard/ChipboardScreens.h"

#include "chipboard/mainLogicATwo.h"
#include "shell/ScreenTable.h"

namespace dd {

void registerChipboardScreens(AppContext& context) {
    context.runtime.registerScreen(screens::kCard16, "Card16", [&context](Runtime& r) {
        return std::make_unique<mainLogicATwo>(r, context);
    });
}

}  // namespace dd
