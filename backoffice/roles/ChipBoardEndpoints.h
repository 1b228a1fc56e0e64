#pragma once

#include "backoffice/roles/DrawEndpoints.h"

namespace dd::backoffice {

// The draw, ticket and settlement calls of a chip-board game server with enveloped replies
// (Card-16, Horse Game), on the game's role: last results with the draw state, ticket numbers,
// saving, take, claim, delete, results by date and ticket details. A retailer the guard does not
// admit gets the empty list (saving: a refusal); money moves only through the storage's
// transactions. Take, delete and results by date answer in the role's style, so a server of
// another style installs them beside its own calls.
class ChipBoardEndpoints : public DrawEndpoints {
  public:
    ChipBoardEndpoints(const GameDefinition& game, DrawEngine& engine, Storage& storage,
                       SessionGuard& guard, TimeZone zone);

    virtual void install(Router& router);

    Reply lastResults(const RoleRequest& request);
    Reply ticketNumber(const RoleRequest& request);
    Reply saveTicket(const RoleRequest& request);
    Reply takeWin(const RoleRequest& request);
    Reply claim(const RoleRequest& request);
    Reply deleteLastTicket(const RoleRequest& request);
    Reply resultsByDate(const RoleRequest& request);
    Reply ticketDetails(const RoleRequest& request);

  protected:
    std::string resultText(const DrawStorage::Draw& draw) const override;
    void installShared(Router& router);

  private:
    Json lastResultsJson(const ReplyStyle& style, const DrawState& drawn) const;
};

}  // namespace dd::backoffice
