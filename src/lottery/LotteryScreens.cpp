/*
 * Registers a factory for each of the two lottery screens, building an apiMain with its screen
 * index; context is held by reference and must outlive the registrations.
 */
#include "lottery/LotteryScreens.h"

#include <memory>

#include "lottery/apiMain.h"
#include "shell/AppContext.h"
#include "shell/ScreenTable.h"

namespace dd {

void registerLotteryScreens(AppContext& context) {
    for (const auto& [index, name] :
         {std::pair{screens::kVorla, "Vorla"}, std::pair{screens::kHockey, "Hockey"}}) {
        context.runtime.registerScreen(index, name, [&context, index = index](Runtime& r) {
            return std::make_unique<apiMain>(r, context, index);
        });
    }
}

}  // namespace dd
