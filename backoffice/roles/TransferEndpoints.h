#pragma once

#include "backoffice/core/TimeZone.h"
#include "backoffice/http/Router.h"
#include "backoffice/roles/AccountGuard.h"
#include "backoffice/storage/Storage.h"

namespace dd::backoffice {

// The transfer calls: the points lists, the decisions on pending transfers and sending points
// (on the Card-16 role, enveloped), and the sending of the administration role (bare list).
// Decision codes of `ACCEPT_REJECTID`: 1 accepts and 2 rejects a transfer received, 3 cancels a
// transfer sent. Money moves only through the storage's transactions.
class TransferEndpoints {
  public:
    static constexpr int kAccept = 1;
    static constexpr int kReject = 2;
    static constexpr int kCancel = 3;

    TransferEndpoints(Storage& storage, AccountGuard& guard, TimeZone zone);

    void install(Router& router);

    Reply pointsList(const RoleRequest& request);
    Reply decide(const RoleRequest& request);
    Reply send(const RoleRequest& request);

  private:
    Storage& storage_;
    AccountGuard& guard_;
    TimeZone zone_;
};

}  // namespace dd::backoffice
