/*
 * Keeps one open draw per game in memory and moves on when a closing time passes. catchUp closes
 * the due draws through the storage, opens the next ones and records the earliest closing time in
 * nextDue_; openDraw, and laterDraw through it, call catchUp before they answer. mutex_ guards
 * open_, while nextDue_ is atomic so that it can be read without the lock.
 */
#include "backoffice/draws/DrawEngine.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "backoffice/core/SecureRandom.h"

namespace dd::backoffice {

// open_ is sized from games_, not from the moved-from parameter, and so needs games_ declared
// before it. The lowest possible nextDue_ makes the first catchUp do its work, which fills open_.
DrawEngine::DrawEngine(DrawStorage& storage, const Clock& clock, std::vector<Game> games,
                       Options options, AccessLog& log, Metrics* metrics)
    : storage_(storage),
      metrics_(metrics),
      clock_(clock),
      games_(std::move(games)),
      options_(options),
      log_(log),
      open_(games_.size()),
      nextDue_(std::numeric_limits<std::int64_t>::min()) {
    for (const Game& game : games_) {
        const GameDefinition& definition = *game.definition;
        storage_.ensurePayouts(definition.id, definition.defaultPayouts());
    }
}

std::int64_t DrawEngine::nowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch())
        .count();
}

void DrawEngine::catchUp() {
    if (nowSeconds() < nextDue_.load()) return;
    std::lock_guard lock(mutex_);
    const std::int64_t now = nowSeconds();
    // Another thread may have caught up while this one waited for the lock.
    if (now < nextDue_.load()) return;
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < games_.size(); ++i) {
        const GameDefinition& game = *games_[i].definition;
        for (const auto& draw : storage_.dueDraws(game.id, now)) close(game, draw);
        open_[i] = storage_.openDraw(game.id, games_[i].schedule.nextClose(now));
        earliest = std::min(earliest, open_[i].closes);
    }
    // Stored last, so that if the storage throws above, the work stays due and the next call tries
    // again.
    nextDue_.store(earliest);
}

std::optional<DrawStorage::Draw> DrawEngine::laterDraw(std::string_view game, std::int64_t closes) {
    const DrawStorage::Draw open = openDraw(game);
    if (closes == open.closes) return open;
    for (const Game& candidate : games_) {
        if (candidate.definition->id != game) continue;
        // Only a time of the schedule, and not one past: those draws are drawn or closing.
        if (closes < open.closes || candidate.schedule.nextClose(closes - 1) != closes) {
            return std::nullopt;
        }
        return storage_.openDraw(game, closes);
    }
    return std::nullopt;
}

DrawStorage::Draw DrawEngine::openDraw(std::string_view game) {
    // Must run before the lock is taken, as it locks mutex_ itself and one thread cannot lock a
    // std::mutex twice.
    catchUp();
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < games_.size(); ++i) {
        if (games_[i].definition->id == game) return open_[i];
    }
    throw std::invalid_argument("no draws run for game " + std::string(game));
}

// The reference points into games_, which does not change after construction, so no lock is
// needed.
const DrawSchedule& DrawEngine::schedule(std::string_view game) const {
    for (const Game& candidate : games_) {
        if (candidate.definition->id == game) return candidate.schedule;
    }
    throw std::invalid_argument("no draws run for game " + std::string(game));
}

// Called with mutex_ held, so it must not call openDraw or catchUp.
void DrawEngine::close(const GameDefinition& game, const DrawStorage::Draw& draw) {
    const auto range = static_cast<std::uint32_t>(game.valueRange());
    DrawStorage::Closing closing{draw.id, 0, options_.allowTestResults, {}, 0, {}};
    if (const LotteryEdition* lottery = game.lottery) {
        for (int i = 0; i < lottery->drawnValues(); ++i) {
            closing.randomValues.push_back(static_cast<int>(SecureRandom::uniform(range)));
        }
        // The first drawn value doubles as the single result, so a lottery must draw at least one
        // value.
        closing.randomResult = closing.randomValues.front();
        closing.valueRange = lottery->valueRange();
        closing.winRule = [lottery](int cell, std::int64_t amount, std::span<const int> drawn,
                                    std::span<const std::int64_t> payouts) {
            return lottery->win(cell, amount, drawn, payouts);
        };
    } else {
        closing.randomResult = static_cast<int>(SecureRandom::uniform(range));
    }
    const auto closed = storage_.closeDraw(closing);
    // Without a closing from the storage there is nothing to count or log.
    if (!closed) return;
    if (metrics_) metrics_->drawClosed(game.id, closed->ticketsSettled);
    const std::string which = std::string(game.id) + " draw " + std::to_string(draw.id);
    for (const std::string& number : closed->unreadable) {
        log_.problem("ticket " + number + " of " + which +
                     " holds bets that cannot be read: left unsettled (see `verify`)");
    }
    if (closed->testResult == DrawStorage::TestResult::Used) {
        log_.notice("test result " + std::to_string(closed->result) + " used for " + which);
    } else if (closed->testResult == DrawStorage::TestResult::Discarded) {
        log_.notice("stored test result for " + which +
                    " ignored and discarded: the server was not started with "
                    "--allow-test-results");
    }
}

}  // namespace dd::backoffice
