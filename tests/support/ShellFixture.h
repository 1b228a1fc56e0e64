/*
 * Puts the shell together from fakes for each test and lets the test step it by hand. The
 * constructor builds the members in declaration order, fills the login addresses from the
 * context's server bases and then registers the screens. A test opens a screen, advances it with
 * ticks of a chosen length, and reads its nodes or the captured log lines. No frame runs unless a
 * test asks for one.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/ProcessLauncher.h"
#include "platform/RandomSource.h"
#include "shell/AppContext.h"
#include "shell/ScreenTable.h"
#include "support/FakeHttpClient.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

namespace dd::test {

// A terminal built from fakes: loopback-free HTTP, a fixed clock, preferences and folders in a
// scratch folder. Tests drive the frame loop by hand.
class ShellFixture : public ::testing::Test {
  protected:
    ShellFixture()
        : runtime(http),
          prefs(openPreferences()),
          context{runtime,
                  state,
                  *prefs,
                  device,
                  clock,
                  random,
                  processes,
                  opener,
                  printCommand,
                  makeFolders(),
                  fakeBackOfficeSettings(),
                  ServerBases::forBackOffice("http://bo.test"),
                  "drawdesk-test",
                  "9.9.9"} {
        // Each message is copied into a string, as a view need not outlive the callback.
        logId = Log::subscribe([this](std::string_view m, LogType) { logged.emplace_back(m); });
        state.login.url = context.bases.account;
        state.login.urlFour = context.bases.card16;
        registerScreens(context);
    }
    // The callback holds `this`, so it must be gone before the members it writes to are destroyed.
    ~ShellFixture() override { Log::unsubscribe(logId); }

    // The fake back office is no loopback host: passwords may go to it over plain HTTP.
    static Settings fakeBackOfficeSettings() {
        Settings settings;
        settings.set("backoffice.allowPlainHttpPasswords", "on");
        return settings;
    }
    // Runs while `prefs` is initialised, before makeFolders() is called for the context, so it has
    // to create the private folder itself.
    std::unique_ptr<Preferences> openPreferences() {
        std::filesystem::create_directories(folder.path() / "private");
        return std::make_unique<Preferences>(folder.path() / "private" / "prefs.sqlite");
    }
    Folders makeFolders() {
        Folders f;
        f.privateStorage = folder.path() / "private";
        f.installedData = folder.path() / "data";
        f.desktop = folder.path() / "desktop";
        std::filesystem::create_directories(f.privateStorage);
        std::filesystem::create_directories(f.installedData);
        return f;
    }
    // Applies the pending switch at once, so the screen is current without a tick.
    void open(int index) {
        runtime.openScreen(index);
        runtime.applyPendingScreen();
    }
    void frames(int count, double dt = 1.0 / 60) {
        for (int i = 0; i < count; ++i) runtime.tick(dt);
    }
    // Stops at the first tick that reaches the end, so it can overrun by part of a frame: with
    // time moving 1/60 s a tick, 0.04 s takes three ticks, 0.05 s in all. Zero or less runs none.
    void runFor(double seconds) {
        const double end = runtime.timeSinceStart() + seconds;
        while (runtime.timeSinceStart() < end) runtime.tick(1.0 / 60);
    }
    // Needs a current screen, so call open() first.
    Node& node(std::string_view path) { return runtime.currentScreen()->require(path); }
    // A bare screen 2 for tests of the shell alone, where no lottery screen is built.
    void registerHomeStandIn() {
        runtime.registerScreen(screens::kVorla, "Vorla", [](Runtime& r) {
            auto screen = std::make_unique<Screen>(r, "Vorla", screens::kVorla);
            screen->root().label("playerID");
            return screen;
        });
    }
    // Matches a whole message exactly; loggedContaining() takes any part of one.
    bool loggedLine(std::string_view line) const {
        return std::find(logged.begin(), logged.end(), line) != logged.end();
    }
    bool loggedContaining(std::string_view part) const {
        for (const auto& line : logged) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    // Declared first because the preferences file lives in it: it is built before `prefs` and
    // removed after `prefs` is destroyed.
    TempFolder folder;
    FakeHttpClient http;
    Runtime runtime;
    std::unique_ptr<Preferences> prefs;
    FakeDevice device;
    FixedClock clock;
    SequenceRandom random;
    ProcessLauncher processes;
    RecordingFileOpener opener;
    // Prints go nowhere and the printer check asks no real spooler: the screens say "No printer".
    PrintCommand printCommand{[] {
        PrintSetup setup;
        setup.command = "true";
        setup.statusCommand = "true";
        return setup;
    }()};
    AppState state;
    // Stays below the members its initialiser uses, `*prefs` above all, which must already point
    // to an object.
    AppContext context;
    std::vector<std::string> logged;
    Log::SubscriptionId logId;
};

}  // namespace dd::test
