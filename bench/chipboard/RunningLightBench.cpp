// The Football Game screen's frame while its running light goes round the twelve numbers: one
// step of the light (every 0.1 s) with the screen's whole frame around it.
#include <benchmark/benchmark.h>

#include "chipboard/ChipboardScreens.h"
#include "chipboard/mainLogicATwo3.h"
#include "support/BenchTerminal.h"

namespace dd {
namespace {

// The open draw closes hours from now: the light runs with no draw end in the way.
void answerFromAFarDraw(test::FakeHttpClient& http) {
    http.responder = [](const HttpRequest& request) {
        if (request.url.find("Fun_sp_lastresult") != std::string::npos) {
            return HttpResponse{true,
                                200,
                                R"([{"DrawID":"1","result":"11","drawtimeFULL":)"
                                R"("2026-12-23 20:00:00","drawtime":"20:00"}])",
                                {}};
        }
        return HttpResponse{true, 200, R"([{"BALANCE_POINTS":1000}])", {}};
    };
}

void BM_FootballRunningLightFrame(benchmark::State& bench) {
    test::BenchTerminal terminal;
    registerChipboardScreens(terminal.context);
    answerFromAFarDraw(terminal.http);
    terminal.runtime.openScreen(screens::kFootballGame);
    terminal.runtime.applyPendingScreen();
    terminal.runtime.tick(1.0 / 60);
    auto& game = static_cast<mainLogicATwo3&>(*terminal.runtime.currentScreen());
    game.resultNum = 11;
    game.animresult();
    for (auto _ : bench) {
        // Each frame is one step of the light; it is kept going round.
        terminal.runtime.tick(mainLogicATwo3::kStepSeconds);
        if (game.timeCount > mainLogicATwo3::kWarmUpSteps) game.timeCount = 0;
    }
}
BENCHMARK(BM_FootballRunningLightFrame);

}  // namespace
}  // namespace dd
