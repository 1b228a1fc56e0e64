#pragma once

#include <string>

#include "documents/FileOpener.h"
#include "platform/Clock.h"
#include "platform/DeferredWork.h"
#include "platform/Device.h"
#include "platform/Folders.h"
#include "platform/Preferences.h"
#include "platform/PrintCommand.h"
#include "platform/ProcessLauncher.h"
#include "platform/RandomSource.h"
#include "platform/Runtime.h"
#include "platform/Settings.h"
#include "server/LoginState.h"
#include "server/ServerBases.h"
#include "server/ServerCall.h"
#include "shell/DisplayInfo.h"

namespace dd {

// The services and process-wide state every screen controller is built with. It outlives every
// screen; who creates the services (the real ones or test fakes) is the caller's business.
struct AppContext {
    Runtime& runtime;
    AppState& state;
    Preferences& prefs;
    Device& device;
    Clock& clock;
    RandomSource& random;
    ProcessLauncher& processes;
    FileOpener& fileOpener;
    PrintCommand& printCommand;
    Folders folders;
    Settings settings;
    ServerBases bases;
    std::string productName;
    std::string appVersion;
    DisplayInfo display{};
    ServerContext server{runtime, state, &clock};
    // Gone before the services above (it refers to them), it runs what still waits as it goes.
    DeferredWork deferred{runtime};
};

}  // namespace dd
