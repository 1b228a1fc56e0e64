#pragma once

#include "backoffice/roles/DrawEndpoints.h"

namespace dd::backoffice {

// The draw, ticket and claim calls of a number-lottery server (Vorla, Hockey editions) on the
// edition's role: last result with the draw state, ticket numbers, saving (advance tickets on
// their own draws), claim and results by date. Lists are the role's style; ticket number and
// save answer plain objects. A retailer the guard does not admit gets the empty form.
class LotteryEndpoints : public DrawEndpoints {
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
    std::string resultText(const DrawStorage::Draw& draw) const override;

    const LotteryEdition& edition_;
};

}  // namespace dd::backoffice
