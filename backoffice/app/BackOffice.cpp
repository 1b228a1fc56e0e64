#include "backoffice/app/BackOffice.h"

namespace dd::backoffice {

BackOffice::BackOffice(Storage& storage, const Clock& clock, BackOfficeSettings settings,
                       std::ostream& accessLog)
    : settings_(std::move(settings)),
      log_(accessLog),
      limiter_(settings_.signInLimits),
      guard_(storage, clock, settings_.sessionWindow),
      signIn_(storage, limiter_, clock, settings_.hashCost),
      signInEndpoints_(signIn_, settings_.appVersion),
      gameEndpoints_(storage, guard_),
      server_(router_, log_, settings_.http) {
    signInEndpoints_.install(router_);
    for (const Role::Id game : Role::games()) gameEndpoints_.install(router_, game);
}

void BackOffice::start() {
    server_.start();
}

void BackOffice::stop() {
    server_.stop();
}

}  // namespace dd::backoffice
