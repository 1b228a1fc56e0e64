#pragma once

#include "backoffice/core/TimeZone.h"
#include "backoffice/draws/DrawEngine.h"
#include "backoffice/draws/GameDefinition.h"
#include "backoffice/http/Router.h"
#include "backoffice/roles/SessionGuard.h"
#include "backoffice/storage/Storage.h"

namespace dd::backoffice {

// The draw, ticket and settlement calls of a chip-board game server with enveloped replies
// (Card-16 now), on the game's role: last results with the draw state, ticket numbers, saving,
// take, claim, delete, results by date and ticket details. A retailer the guard does not admit
// gets the empty list (saving: a refusal); money moves only through the storage's transactions.
class ChipBoardEndpoints {
  public:
    ChipBoardEndpoints(const GameDefinition& game, DrawEngine& engine, Storage& storage,
                       SessionGuard& guard, TimeZone zone);

    void install(Router& router);

    Reply lastResults(const RoleRequest& request);
    Reply ticketNumber(const RoleRequest& request);
    Reply saveTicket(const RoleRequest& request);
    Reply takeWin(const RoleRequest& request);
    Reply claim(const RoleRequest& request);
    Reply deleteLastTicket(const RoleRequest& request);
    Reply resultsByDate(const RoleRequest& request);
    Reply ticketDetails(const RoleRequest& request);

  private:
    bool admitted(const RoleRequest& request, std::string_view retailer);
    std::string resultText(const DrawStorage::Draw& draw) const;

    const GameDefinition& game_;
    DrawEngine& engine_;
    Storage& storage_;
    DrawStorage& draws_;
    SessionGuard& guard_;
    TimeZone zone_;
};

}  // namespace dd::backoffice
