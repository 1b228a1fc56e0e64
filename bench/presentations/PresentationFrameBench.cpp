// One frame of each result presentation, against the core's frame budget of 50 µs: the horse
// race with ten horses (the steered field alone, and with its nodes), and the kick in flight.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "platform/RandomSource.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "presentations/RaceField.h"
#include "presentations/kickStart.h"
#include "presentations/raceMain.h"
#include "support/FakeHttpClient.h"

namespace dd {
namespace {

// A fixed simulated step: each update advances by the same amount whatever the real time it took.
constexpr double kFrame = 1.0 / 60;

class BenchRandom : public RandomSource {
  public:
    // The upper bound is exclusive, while the standard distribution includes both ends, hence the
    // minus one: range(0, 10) gives 0 to 9. An empty or reversed range returns the minimum without
    // drawing, since the distribution requires its lower bound not to exceed its upper.
    int range(int minInclusive, int maxExclusive) override {
        return maxExclusive > minInclusive
                   ? std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_)
                   : minInclusive;
    }
    float unit() override { return std::uniform_real_distribution<float>(0.f, 1.f)(engine_); }

  private:
    // The constant seed makes a benchmark draw the same sequence on each run of the same build.
    std::mt19937 engine_{2026};
};

// Each new race or kick builds its nodes in a fresh group of the screen.
struct BenchScreen {
    BenchScreen() : runtime(http) {
        runtime.registerScreen(7, "Bench",
                               [](Runtime& r) { return std::make_unique<Screen>(r, "Bench", 7); });
        runtime.openScreen(7);
        runtime.applyPendingScreen();
    }
    Screen& screen() { return *runtime.currentScreen(); }

    // Declared ahead of `runtime`, which is constructed from it: members are built in this order
    // and destroyed in reverse.
    test::FakeHttpClient http;
    Runtime runtime;
    BenchRandom random;
};

// A field that finishes is replaced with the clock paused, so the loop times only updates of a
// started race. The generator carries on from race to race instead of being seeded again.
void BM_RaceFieldFrame(benchmark::State& bench) {
    BenchRandom random;
    auto field = std::make_unique<RaceField>(RaceSetting::standard(), random);
    field->setWinner(4);
    field->startRace();
    for (auto _ : bench) {
        field->update(kFrame);
        if (field->finished()) {
            bench.PauseTiming();
            field = std::make_unique<RaceField>(RaceSetting::standard(), random);
            field->setWinner(4);
            field->startRace();
            bench.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RaceFieldFrame);

// The race as the screen runs it: the field, both cameras and every node it keeps.
void BM_RaceMainFrame(benchmark::State& bench) {
    BenchScreen s;
    const auto make = [&] {
        raceMain::Host host;
        host.resultNum = [] { return 4; };
        host.picture = [](int) { return std::string("horse-4"); };
        host.reload = [] {};
        return std::make_unique<raceMain>(s.screen(), s.screen().root().group("racemain"), host,
                                          s.random);
    };
    auto race = make();
    race->setWinner(4);
    race->begin();
    // 70 ticks are about 1.17 s of simulated time. They go through the runtime, which drives the
    // whole screen, while the timed loop calls the race's own `update` alone.
    for (int i = 0; i < 70; ++i) s.runtime.tick(kFrame);  // the gate opens
    for (auto _ : bench) {
        race->update(kFrame);
        if (race->field().finished()) {
            bench.PauseTiming();
            // `make` has finished the new race before the assignment destroys the old one, so for
            // a moment both exist on the same screen. The new race needs the same winner, start
            // and 70 untimed ticks as the first, or the loop would time a race at another stage.
            race = make();
            race->setWinner(4);
            race->begin();
            for (int i = 0; i < 70; ++i) s.runtime.tick(kFrame);
            bench.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RaceMainFrame);

void BM_KickFrame(benchmark::State& bench) {
    BenchScreen s;
    // Captured by reference in the host's callback, so it must outlive every kick; being declared
    // before `kick`, it does.
    int resultNum = 62;
    const auto make = [&] {
        kickStart::Host host;
        host.resultNum = [&resultNum] { return resultNum; };
        host.glowResult = [](int) {};
        host.resetScene = [](int) {};
        auto kick = std::make_unique<kickStart>(s.screen(), s.screen().root().group("kickObj"),
                                                std::move(host), s.random);
        // Each kick is started, aimed at the number the host also reports, then kicked, all before
        // it is returned; no part of this falls in the timed loop.
        kick->start();
        kick->aimAt(resultNum);
        kick->kickMainFunc();
        return kick;
    };
    auto kick = make();
    for (auto _ : bench) {
        kick->update(kFrame);
        // The ball ceasing to be kinematic ends the measured stretch: a new kick is prepared off
        // the clock and the loop goes on with that one.
        if (!kick->ball().kinematic()) {
            bench.PauseTiming();
            kick = make();
            bench.ResumeTiming();
        }
    }
}
BENCHMARK(BM_KickFrame);

}  // namespace
}  // namespace dd

BENCHMARK_MAIN();
