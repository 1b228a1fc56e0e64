#include "backoffice/draws/DrawEngine.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "backoffice/core/SecureRandom.h"

namespace dd::backoffice {

DrawEngine::DrawEngine(DrawStorage& storage, const Clock& clock, std::vector<Game> games,
                       Options options, AccessLog& log)
    : storage_(storage),
      clock_(clock),
      games_(std::move(games)),
      options_(options),
      log_(log),
      open_(games_.size()),
      nextDue_(std::numeric_limits<std::int64_t>::min()) {
    for (const Game& game : games_) {
        const GameDefinition& definition = *game.definition;
        const std::vector<std::int64_t> table(definition.cells.size(),
                                              definition.defaultMultiplier);
        storage_.ensurePayouts(definition.id, table);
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
    if (now < nextDue_.load()) return;
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < games_.size(); ++i) {
        const GameDefinition& game = *games_[i].definition;
        for (const auto& draw : storage_.dueDraws(game.id, now)) close(game, draw);
        open_[i] = storage_.openDraw(game.id, games_[i].schedule.nextClose(now));
        earliest = std::min(earliest, open_[i].closes);
    }
    nextDue_.store(earliest);
}

DrawStorage::Draw DrawEngine::openDraw(std::string_view game) {
    catchUp();
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < games_.size(); ++i) {
        if (games_[i].definition->id == game) return open_[i];
    }
    throw std::invalid_argument("no draws run for game " + std::string(game));
}

void DrawEngine::close(const GameDefinition& game, const DrawStorage::Draw& draw) {
    const auto cells = static_cast<std::uint32_t>(game.cells.size());
    const int drawn = static_cast<int>(SecureRandom::uniform(cells));
    const auto closed = storage_.closeDraw({draw.id, drawn, options_.allowTestResults});
    if (!closed) return;
    const std::string which = std::string(game.id) + " draw " + std::to_string(draw.id);
    if (closed->testResult == DrawStorage::TestResult::Used) {
        log_.notice("test result " + std::to_string(closed->result) + " used for " + which);
    } else if (closed->testResult == DrawStorage::TestResult::Discarded) {
        log_.notice("stored test result for " + which +
                    " ignored and discarded: the server was not started with "
                    "--allow-test-results");
    }
}

}  // namespace dd::backoffice
