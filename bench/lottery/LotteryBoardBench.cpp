#include <benchmark/benchmark.h>

#include "lottery/LotteryTable.h"
#include "lottery/thousandmainLogic.h"
#include "platform/Runtime.h"
#include "support/FakeHttpClient.h"

namespace dd {
namespace {

// One cell recorded over all 20 Vorla sets.
void BM_MultipleSelectAllSets(benchmark::State& state) {
    test::FakeHttpClient http;
    Runtime runtime(http);
    Node root(NodeKind::Group, "root");
    thousandmainLogic board(root, runtime, vorlaTable());
    root.find("allSets")->setOn(true);
    board.allSetsToggle();
    int money = 1;
    for (auto _ : state) {
        board.multipleSelect(42, money);
        money = money % 900 + 1;
        benchmark::DoNotOptimize(board.betMoney());
    }
}
BENCHMARK(BM_MultipleSelectAllSets);

// A full relabel and reload of the Hockey board on a kind switch, with a filled table.
void BM_KindSwitchRelabel(benchmark::State& state) {
    test::FakeHttpClient http;
    Runtime runtime(http);
    Node root(NodeKind::Group, "root");
    thousandmainLogic board(root, runtime, hockeyTable());
    root.find("allSets")->setOn(true);
    board.allSetsToggle();
    for (int cell = 0; cell < 100; ++cell) board.multipleSelect(cell, cell + 1);
    bool box = false;
    for (auto _ : state) {
        box ? board.normalBox() : board.otherBox();
        box = !box;
        benchmark::DoNotOptimize(board.allTarget()[99].Money);
    }
}
BENCHMARK(BM_KindSwitchRelabel);

}  // namespace
}  // namespace dd

BENCHMARK_MAIN();
