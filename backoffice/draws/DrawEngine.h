#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "backoffice/core/Clock.h"
#include "backoffice/draws/DrawSchedule.h"
#include "backoffice/draws/GameDefinition.h"
#include "backoffice/http/AccessLog.h"
#include "backoffice/http/Metrics.h"
#include "backoffice/storage/DrawStorage.h"

namespace dd::backoffice {

// Runs the draws of every game: opens each game's next draw, and when a draw's closing time
// has come draws its result from the secure random source and has the storage store it and
// settle every ticket in one transaction. Any call that reads draws catches up first, so no
// reply can show a closed draw without its result, whether or not the timer has fired yet.
class DrawEngine {
  public:
    struct Game {
        const GameDefinition* definition;
        DrawSchedule schedule;
    };

    struct Options {
        // Betting on a draw ends this long before it closes.
        std::chrono::seconds betClose{10};
        // Honour results stored by `test next-result`; otherwise they are discarded, logged.
        bool allowTestResults = false;
    };

    // Stores each game's default payout table when the database has none.
    // Closed draws and their settled tickets are counted in `metrics` when given.
    DrawEngine(DrawStorage& storage, const Clock& clock, std::vector<Game> games, Options options,
               AccessLog& log, Metrics* metrics = nullptr);

    // Closes every due draw and opens the next; costs one comparison while nothing is due.
    void catchUp();
    // The draw of the game that takes bets now (after catching up).
    DrawStorage::Draw openDraw(std::string_view game);
    // The draw closing at `closes` (the open one or a later one of the schedule, created when
    // missing: tickets for advance draws); nullopt when no draw of the game closes then.
    std::optional<DrawStorage::Draw> laterDraw(std::string_view game, std::int64_t closes);
    // The schedule of a game the engine runs.
    const DrawSchedule& schedule(std::string_view game) const;
    // When catchUp has work next.
    std::int64_t nextDue() const { return nextDue_.load(); }
    std::int64_t nowSeconds() const;
    const Clock& clock() const { return clock_; }
    std::int64_t betCloseSeconds() const { return options_.betClose.count(); }
    const std::vector<Game>& games() const { return games_; }
    // Where the games' endpoints count their saves too; none in tests that leave it out.
    Metrics* metrics() const { return metrics_; }

  private:
    void close(const GameDefinition& game, const DrawStorage::Draw& draw);

    DrawStorage& storage_;
    Metrics* metrics_;
    const Clock& clock_;
    std::vector<Game> games_;
    Options options_;
    AccessLog& log_;
    std::mutex mutex_;
    std::vector<DrawStorage::Draw> open_;
    std::atomic<std::int64_t> nextDue_;
};

}  // namespace dd::backoffice
