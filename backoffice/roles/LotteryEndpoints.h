#pragma once

#include "backoffice/core/TimeZone.h"
#include "backoffice/draws/DrawEngine.h"
#include "backoffice/draws/GameDefinition.h"
#include "backoffice/http/Router.h"
#include "backoffice/roles/SessionGuard.h"
#include "backoffice/storage/Storage.h"

namespace dd::backoffice {

// The draw, ticket and claim calls of a number-lottery server (Vorla, Hockey editions) on the
// edition's role: last result with the draw state, ticket numbers, saving (advance tickets on
// their own draws), claim and results by date. Lists are the role's style; ticket number and
// save answer plain objects. A retailer the guard does not admit gets the empty form.
class LotteryEndpoints {
  public:
    LotteryEndpoints(const GameDefinition& game, DrawEngine& engine, Storage& storage,
                     SessionGuard& guard, TimeZone zone);

    void install(Router& router);

    Reply lastResult(const RoleRequest& request);
    Reply ticketNumber(const RoleRequest& request);
    Reply saveTicket(const RoleRequest& request);
    Reply claim(const RoleRequest& request);
    Reply resultsByDate(const RoleRequest& request);

  private:
    bool admitted(const RoleRequest& request, std::string_view retailer);
    std::string resultText(const DrawStorage::Draw& draw) const;

    const GameDefinition& game_;
    const LotteryEdition& edition_;
    DrawEngine& engine_;
    Storage& storage_;
    DrawStorage& draws_;
    SessionGuard& guard_;
    TimeZone zone_;
};

}  // namespace dd::backoffice
