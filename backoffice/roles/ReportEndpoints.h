#pragma once

#include "backoffice/core/TimeZone.h"
#include "backoffice/http/Router.h"
#include "backoffice/roles/AccountGuard.h"
#include "backoffice/roles/AccountReport.h"
#include "backoffice/storage/Storage.h"

namespace dd::backoffice {

// The account reports on the three chip-board roles (the terminal asks the one its `urlFour`
// names): the cash summary and the summarized ledger over a range of local days, computed from
// the ledger. Both answer a bare list whatever the role's style, as the terminal wraps them;
// a refused call (no session, a date that does not exist, an end before the start, more than
// a year) answers the empty list.
class ReportEndpoints {
  public:
    ReportEndpoints(Storage& storage, AccountGuard& guard, TimeZone zone);

    void install(Router& router);

    Reply cashSummary(const RoleRequest& request);
    Reply summarizedLedger(const RoleRequest& request);
    // The retailer's tickets whose draws close within the range, for the terminal's shift
    // reconciliation (Card-16 role, enveloped `Fun_GET_shift_tickets_Result`).
    Reply shiftTickets(const RoleRequest& request);

    // The report over local days (as ReportRange gives them) for one retailer.
    AccountReport report(std::string_view retailer, const std::vector<std::string>& days);
    // The shift rows over local days: number, game, draw, drawCloses, stake, win, paid,
    // deleted.
    static nlohmann::ordered_json shift(Storage& storage, TimeZone zone, std::string_view retailer,
                                        const std::vector<std::string>& days);

  private:
    // The retailer and days of an admitted request with a valid range.
    std::optional<std::pair<std::string, std::vector<std::string>>> range(
        const RoleRequest& request);
    std::optional<AccountReport> requested(const RoleRequest& request);

    Storage& storage_;
    AccountGuard& guard_;
    TimeZone zone_;
};

}  // namespace dd::backoffice
