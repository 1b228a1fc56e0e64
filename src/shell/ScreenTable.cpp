/*
 * Hands the runtime one factory per shell screen under a fixed index and name; the factories keep
 * a reference to the context, which must therefore outlive them.
 */
#include "shell/ScreenTable.h"

#include "shell/AppContext.h"
#include "shell/loginID.h"
#include "shell/menuCombine.h"
#include "shell/resultTab.h"
#include "shell/resultsIndiApk.h"

namespace dd {

void registerScreens(AppContext& context) {
    auto& runtime = context.runtime;
    runtime.registerScreen(screens::kLogin, "Login", [&context](Runtime& r) {
        return std::make_unique<loginID>(r, context);
    });
    // HomeScreen asks for "Lobby" and "Reports" by these names and hides the button when they are
    // missing.
    runtime.registerScreen(screens::kLobby, "Lobby", [&context](Runtime& r) {
        return std::make_unique<menuCombine>(r, context);
    });
    runtime.registerScreen(screens::kReports, "Reports", [&context](Runtime& r) {
        return std::make_unique<resultTab>(r, context);
    });
    runtime.registerScreen(screens::kResultsHistory, resultsIndiApk::kName, [&context](Runtime& r) {
        return std::make_unique<resultsIndiApk>(r, context);
    });
}

}  // namespace dd
