// From the Bet OK press to "Ticket Saved" on the Card-16 screen: the ticket-number call, the
// save call with its durable commit and the ticket document, against the real back office on
// loopback, durable commits on. The screen is opened afresh (untimed) before each ticket.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "chipboard/ChipboardScreens.h"
#include "chipboard/mainLogicATwo.h"
#include "platform/CurlHttpClient.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/ProcessLauncher.h"
#include "server/LoginClient.h"
#include "support/ChildProcess.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

using namespace std::chrono_literals;

class LoopbackCard16 {
  public:
    LoopbackCard16()
        : runtime(http), prefs(prepare()), context{runtime,   state,
                                                   prefs,     device,
                                                   clock,     random,
                                                   processes, opener,
                                                   print,     folders(),
                                                   {},        ServerBases{},
                                                   "bench",   DRAWDESK_VERSION} {
        const std::string db = (folder.path() / "bo.sqlite").string();
        test::ChildProcess({DRAWDESK_BACKOFFICE, "agent", "add", "--db", db, "--id", "AG"})
            .waitFor(20s);
        test::ChildProcess({DRAWDESK_BACKOFFICE, "retailer", "add", "--db", db, "--id", "7001",
                            "--agent", "AG", "--balance", "1000000000"},
                           "pw\n")
            .waitFor(20s);
        server = std::make_unique<test::ChildProcess>(std::vector<std::string>{
            DRAWDESK_BACKOFFICE, "serve", "--port", "0", "--db", db, "--always-open"});
        const auto line = server->waitForLine("listening on");
        if (!line) return;
        context.bases = ServerBases::forBackOffice("http://" + line->substr(line->rfind(' ') + 1));
        state.login.logedId = "7001";
        state.login.urlFour = context.bases.card16;
        registerChipboardScreens(context);
        signIn();
    }
    bool ready() const { return !context.bases.card16.empty(); }

    void signIn() {
        Task<> task = [](LoopbackCard16& self) -> Task<> {
            co_await callServer<LoginClientReply>(
                self.context.server, loginClientRequest(self.state.login, "7001", "pw"),
                FailurePolicy::LogOnly);
            self.signedIn = true;
        }(*this);
        runtime.processTasks().spawn(std::move(task));
        until([this] { return signedIn; });
    }
    void openGame() {
        runtime.openScreen("Card16");
        runtime.applyPendingScreen();
        until([this] { return !game().firstFrame; });
    }
    mainLogicATwo& game() { return static_cast<mainLogicATwo&>(*runtime.currentScreen()); }
    template <typename Condition>
    bool until(Condition done) {
        for (int frame = 0; frame < 100000 && !done(); ++frame) {
            runtime.tick(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return done();
    }
    std::filesystem::path prepare() {
        std::filesystem::create_directories(folder.path() / "p");
        return folder.path() / "p" / "prefs.sqlite";
    }
    Folders folders() {
        return Folders{folder.path() / "p", folder.path(), folder.path() / "desk"};
    }

    test::TempFolder folder;
    CurlHttpClient http;
    Runtime runtime;
    Preferences prefs;
    test::FakeDevice device;
    test::FixedClock clock;
    test::SequenceRandom random;
    ProcessLauncher processes;
    test::RecordingFileOpener opener;
    PrintCommand print{"true"};
    AppState state;
    AppContext context;
    std::unique_ptr<test::ChildProcess> server;
    bool signedIn = false;
};

void BM_BetOkToTicketSaved(benchmark::State& bench) {
    Log::setEchoToStderr(true);
    LoopbackCard16 terminal;
    if (!terminal.ready()) {
        bench.SkipWithError("the back office did not start");
        return;
    }
    for (auto _ : bench) {
        bench.PauseTiming();
        terminal.state.mainMoney = 1000000;
        terminal.openGame();
        // The retailer holds a ticket on this draw after the first round, which blocks the
        // board on screen: lay the chip and press Bet OK through the handlers instead.
        terminal.game().board().cancelbetClear();
        terminal.game().board().selectChipValue(10);
        terminal.game().board().layChip(0);
        bench.ResumeTiming();
        terminal.game().showList();
        if (!terminal.until([&] {
                return terminal.runtime.currentScreen()->require("lastTransaction").text() ==
                       "Ticket Saved";
            })) {
            const auto& log = terminal.server->output();
            std::fprintf(stderr, "%s\n",
                         log.substr(log.size() > 3000 ? log.size() - 3000 : 0).c_str());
            bench.SkipWithError("no ticket saved");
            return;
        }
    }
}
BENCHMARK(BM_BetOkToTicketSaved)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace dd

BENCHMARK_MAIN();
