#pragma once

#include "backoffice/roles/ChipBoardEndpoints.h"

namespace dd::backoffice {

// The Football Game server: the chip-board calls with bare lists and plain objects. Its last
// result names the open draw through the last one (the terminal adds one to `DrawID` and five
// minutes to `drawtimeFULL`), the ticket carries the closing time as "HH:mm", the claim pays the
// stored wins whatever `winval` says, and ticket details answer in the Football Game's messages.
// Take, delete and results by date are the shared chip-board calls in the bare style.
class FootballEndpoints : public ChipBoardEndpoints {
  public:
    FootballEndpoints(const GameDefinition& game, DrawEngine& engine, Storage& storage,
                      SessionGuard& guard, TimeZone zone);

    void install(Router& router) override;

    Reply lastResult(const RoleRequest& request);
    Reply ticketNumber(const RoleRequest& request);
    Reply saveTicket(const RoleRequest& request);
    Reply claim(const RoleRequest& request);
    Reply ticketDetails(const RoleRequest& request);
};

}  // namespace dd::backoffice
