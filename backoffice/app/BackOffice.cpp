/*
 * Builds the server's parts, registers their routes on one router and hooks the log and metrics up
 * to the storage's fault and commit reports. Requests then pass from the HTTP server through the
 * router to the endpoints, while the scheduler works the draw engine on the server's io context.
 * Both paths share the storage, the log and the metrics.
 */
#include "backoffice/app/BackOffice.h"

#include "backoffice/draws/GameCatalog.h"

namespace dd::backoffice {
namespace {

// A period given in the settings replaces each game's own, while the opening hours and the zone
// are the same for them all.
std::vector<DrawEngine::Game> drawGames(const BackOfficeSettings& settings) {
    std::vector<DrawEngine::Game> games;
    for (const GameDefinition* game : GameCatalog::all()) {
        games.push_back({game, DrawSchedule(game->drawPeriod(settings.drawPeriod),
                                            settings.openingHours, settings.zone)});
    }
    return games;
}

}  // namespace

// Members are built in the order the header declares them, so a part must be declared after those
// it takes. The parameter has been moved from once settings_ exists, which is why later
// initialisers read settings_.
BackOffice::BackOffice(Storage& storage, const Clock& clock, BackOfficeSettings settings,
                       std::ostream& accessLog)
    : storage_(storage),
      settings_(std::move(settings)),
      log_(accessLog, settings_.logFile),
      limiter_(storage.sessions(), settings_.signInLimits),
      guard_(storage, clock, settings_.sessions, log_, &metrics_),
      signIn_(storage, limiter_, guard_, clock, settings_.hashCost, &metrics_),
      signInEndpoints_(signIn_, settings_.appVersion, settings_.http.tls.has_value()),
      gameEndpoints_(storage, guard_),
      engine_(storage.draws(), clock, drawGames(settings_), settings_.draws, log_, &metrics_),
      accountGuard_(guard_, log_),
      transfers_(storage, accountGuard_, settings_.zone),
      passwords_(storage, accountGuard_, limiter_, clock, settings_.hashCost),
      reports_(storage, accountGuard_, settings_.zone),
      resultsServer_(GameCatalog::vorla(), engine_, storage, guard_, settings_.zone),
      server_(router_, log_, settings_.http, metrics_),
      scheduler_(server_.io(), engine_, log_, storage.faults(), settings_.drawLookAgain) {
    storage.faults().reportTo([this](std::string_view message) { log_.problem(message); });
    router_.reportStorageFaultsTo(storage.faults());
    storage.draws().onCommit([this](std::chrono::microseconds took, std::size_t writes) {
        metrics_.committed(took, writes);
    });
    signInEndpoints_.install(router_);
    for (const Role::Id game : Role::games()) gameEndpoints_.install(router_, game);
    for (const DrawEngine::Game& game : engine_.games()) {
        if (game.definition->lottery) {
            lotteries_.push_back(std::make_unique<LotteryEndpoints>(
                *game.definition, engine_, storage, guard_, settings_.zone));
            lotteries_.back()->install(router_);
            continue;
        }
        if (game.definition->role == Role::Id::Football) {
            chipBoards_.push_back(std::make_unique<FootballEndpoints>(
                *game.definition, engine_, storage, guard_, settings_.zone));
        } else {
            chipBoards_.push_back(std::make_unique<ChipBoardEndpoints>(
                *game.definition, engine_, storage, guard_, settings_.zone));
        }
        chipBoards_.back()->install(router_);
    }
    transfers_.install(router_);
    passwords_.install(router_);
    reports_.install(router_);
    resultsServer_.install(router_);
}

BackOffice::~BackOffice() {
    stop();
    // The storage belongs to the caller and lives on, so callbacks that capture this object must
    // be taken out of it.
    storage_.faults().reportTo(nullptr);
    // Every write has returned by now, and a write returns only after its batch's report.
    storage_.draws().onCommit({});
}

void BackOffice::start() {
    // Comes first, so that when binding fails neither the admin listener nor the scheduler has
    // been started.
    server_.start();
    if (settings_.adminPort) {
        admin_ = std::make_unique<AdminListener>(
            settings_.adminBind, *settings_.adminPort,
            [this] { return metrics_.render(server_.connections()); }, log_);
        admin_->start();
    }
    scheduler_.start();
}

void BackOffice::stop() {
    // The scheduler stops before the server whose io context it uses, and the log is flushed last.
    // The destructor calls this again, so a second call must stay harmless.
    scheduler_.stop();
    server_.stop();
    if (admin_) admin_->stop();
    log_.flush();
}

}  // namespace dd::backoffice
