#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include "backoffice/app/BackOfficeSettings.h"
#include "backoffice/core/Clock.h"
#include "backoffice/draws/DrawEngine.h"
#include "backoffice/draws/DrawScheduler.h"
#include "backoffice/http/AccessLog.h"
#include "backoffice/http/AdminListener.h"
#include "backoffice/http/HttpServer.h"
#include "backoffice/http/Router.h"
#include "backoffice/roles/AccountGuard.h"
#include "backoffice/roles/ChipBoardEndpoints.h"
#include "backoffice/roles/FootballEndpoints.h"
#include "backoffice/roles/GameEndpoints.h"
#include "backoffice/roles/LotteryEndpoints.h"
#include "backoffice/roles/PasswordEndpoints.h"
#include "backoffice/roles/ReportEndpoints.h"
#include "backoffice/roles/ResultsServerEndpoints.h"
#include "backoffice/roles/SessionGuard.h"
#include "backoffice/roles/SignInEndpoints.h"
#include "backoffice/roles/SignInLimiter.h"
#include "backoffice/roles/SignInService.h"
#include "backoffice/roles/TransferEndpoints.h"
#include "backoffice/storage/Storage.h"

namespace dd::backoffice {

// The running back office: every role's endpoints on one router behind one HTTP listener, over
// the storage and clock it is given. Opening the storage and handling signals are the caller's.
class BackOffice {
  public:
    BackOffice(Storage& storage, const Clock& clock, BackOfficeSettings settings,
               std::ostream& accessLog);
    // Stops first, so that no timer or request outlives the parts it uses.
    ~BackOffice();
    BackOffice(const BackOffice&) = delete;
    BackOffice& operator=(const BackOffice&) = delete;

    // Throws std::runtime_error when the listener cannot be bound.
    void start();
    unsigned short port() const { return server_.port(); }
    // The admin listener's port, 0 without one.
    unsigned short adminPort() const { return admin_ ? admin_->port() : 0; }
    void stop();
    // Opens the access log file anew, as after a rotation.
    void reopenLog() { log_.reopen(); }
    // Tests close draws by hand through it.
    DrawEngine& engine() { return engine_; }
    const Router& router() const { return router_; }
    const HttpServer& server() const { return server_; }

  private:
    Storage& storage_;
    BackOfficeSettings settings_;
    AccessLog log_;
    Metrics metrics_;
    SignInLimiter limiter_;
    SessionGuard guard_;
    SignInService signIn_;
    SignInEndpoints signInEndpoints_;
    GameEndpoints gameEndpoints_;
    DrawEngine engine_;
    std::vector<std::unique_ptr<ChipBoardEndpoints>> chipBoards_;
    std::vector<std::unique_ptr<LotteryEndpoints>> lotteries_;
    AccountGuard accountGuard_;
    TransferEndpoints transfers_;
    PasswordEndpoints passwords_;
    ReportEndpoints reports_;
    ResultsServerEndpoints resultsServer_;
    Router router_;
    HttpServer server_;
    DrawScheduler scheduler_;
    std::unique_ptr<AdminListener> admin_;
};

}  // namespace dd::backoffice
