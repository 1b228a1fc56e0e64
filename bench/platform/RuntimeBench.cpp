// The cost of the frame loop: one tick of the login screen, one tick of a screen with a few
// hundred nodes of which some change every frame, and mapping a typical game reply.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/Preferences.h"
#include "platform/ProcessLauncher.h"
#include "server/GameRecords.h"
#include "server/ReplyMapping.h"
#include "shell/AppContext.h"
#include "shell/ScreenTable.h"
#include "support/BenchTerminal.h"
#include "support/FakeHttpClient.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

// The screen is opened and put in place before the loop, so its construction stays out of the
// measured time; each iteration is then one tick of 1/60 s of simulated time, however long the
// tick really takes.
void BM_LoginScreenTick(benchmark::State& bench) {
    test::BenchTerminal terminal;
    terminal.runtime.openScreen(screens::kLogin);
    terminal.runtime.applyPendingScreen();
    for (auto _ : bench) terminal.runtime.tick(1.0 / 60);
}
BENCHMARK(BM_LoginScreenTick);

// A board-like screen: rows of cells, a tenth of which change their text every frame.
class BoardScreen : public Screen {
  public:
    BoardScreen(Runtime& runtime, int cells) : Screen(runtime, "Board", 99) {
        // The callback fills each row that `addRow` adds: three nodes under the row's own, which
        // is where the four nodes per cell in the `nodes` counter come from.
        auto& board = root().rows("cells", [](Node& row) {
            row.button("cell");
            row.label("amount");
            row.image("glow");
        });
        for (int i = 0; i < cells; ++i) board.addRow();
        board_ = &board;
    }
    void update(double) override {
        ++frame_;
        // Starts at the frame's last digit and steps by ten: frame 1 of a 100-row board touches
        // rows 1, 11, up to 91, and ten frames in a row reach every row once. The text is the
        // growing frame number, so a row never gets the text it already shows.
        for (std::size_t i = frame_ % 10; i < board_->rowCount(); i += 10) {
            board_->row(i).find("amount")->setText(std::to_string(frame_));
        }
    }

  private:
    Node* board_;
    std::size_t frame_ = 0;
};

void BM_BoardScreenTick(benchmark::State& bench) {
    test::FakeHttpClient http;
    Runtime runtime(http);
    const int cells = static_cast<int>(bench.range(0));
    // The factory holds `cells` by value. The id 99 and the name repeat those that `BoardScreen`
    // hands to its base, so change them together.
    runtime.registerScreen(99, "Board",
                           [cells](Runtime& r) { return std::make_unique<BoardScreen>(r, cells); });
    runtime.openScreen(99);
    runtime.applyPendingScreen();
    for (auto _ : bench) runtime.tick(1.0 / 60);
    // Four nodes per cell, the row included: 400 for 100 cells, 1200 for 300. The root and the
    // `cells` container are left out.
    bench.counters["nodes"] = cells * 4;
}
BENCHMARK(BM_BoardScreenTick)->Arg(100)->Arg(300);

// The reply is built once, ahead of the loop, as ten records that differ only in their ID, so just
// the mapping is timed.
void BM_MapLastResultsReply(benchmark::State& bench) {
    std::string body = R"({"api_result":[)";
    for (int i = 0; i < 10; ++i) {
        if (i) body += ',';
        body += R"({"ID":")" + std::to_string(i) +
                R"(","last12records":"","RESULT":"1,2","drawtime":"10:05","drawtime1":"10:05 AM",)"
                R"("winamoiunt":12.5,"ServerTime":"2026-12-23 10:03:11","playstatus":1,)"
                R"("lastticketnuber":"C16-000123","DrawID":"4711","CURRENTDRAWID":"4712",)"
                R"("CURRENTDRAWTIME":"2026-12-23 10:10:00"})";
    }
    body += "]}";
    for (auto _ : bench) benchmark::DoNotOptimize(mapReply<lastfiveObj>(body));
    // Iterations times body size lets the library report bytes per second.
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * body.size()));
}
BENCHMARK(BM_MapLastResultsReply);

}  // namespace
}  // namespace dd

BENCHMARK_MAIN();
