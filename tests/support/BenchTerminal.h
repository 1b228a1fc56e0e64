/*
 * Builds the shell without a window, network or real device. The members are wired together by
 * their declaration order, and the screens are registered once the context is complete.
 */
#pragma once

#include <filesystem>

#include "platform/Preferences.h"
#include "platform/ProcessLauncher.h"
#include "shell/AppContext.h"
#include "shell/ScreenTable.h"
#include "support/FakeHttpClient.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

namespace dd::test {

// A terminal of fakes for benchmarks: the shell's screens registered, HTTP answered by the
// fake client's responder, preferences and folders in a scratch folder.
struct BenchTerminal {
    BenchTerminal()
        : runtime(http),
          prefs(prepare()),
          context{runtime,      state,     prefs,     device,
                  clock,        random,    processes, opener,
                  printCommand, folders(), {},        ServerBases::forBackOffice("http://bench"),
                  "bench",      "1"} {
        registerScreens(context);
    }
    // Runs while `prefs` is being initialised: the directory has to exist before the preferences
    // file is opened in it.
    std::filesystem::path prepare() {
        std::filesystem::create_directories(folder.path() / "p");
        return folder.path() / "p" / "prefs.sqlite";
    }
    // Private storage is the same `p` directory that holds the preferences; `desk` is named here
    // but not created.
    Folders folders() {
        Folders f;
        f.privateStorage = folder.path() / "p";
        f.installedData = folder.path();
        f.desktop = folder.path() / "desk";
        return f;
    }

    // Members are initialised in this order, whatever the constructor's list says: `folder`
    // precedes `prefs`, `http` precedes `runtime`, and `context` comes last because it takes the
    // others.
    TempFolder folder;
    FakeHttpClient http;
    Runtime runtime;
    Preferences prefs;
    FakeDevice device;
    FixedClock clock;
    SequenceRandom random;
    ProcessLauncher processes;
    RecordingFileOpener opener;
    // The `true` command succeeds without printing anything.
    PrintCommand printCommand{"true"};
    AppState state;
    AppContext context;
};

}  // namespace dd::test
