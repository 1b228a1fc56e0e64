#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "backoffice/core/Clock.h"
#include "backoffice/http/AccessLog.h"
#include "backoffice/http/Metrics.h"
#include "backoffice/http/RoleRequest.h"
#include "backoffice/storage/Storage.h"

namespace dd::backoffice {

// Decides whether a call that names a retailer may be answered: the retailer exists, is active,
// and the call carries the cookie of the retailer's live session, which a sign-in opened within
// the window and which has not lain idle too long. A call that carries a device id must name
// the session's device. A new sign-in of the retailer ends the session before. Callers that
// carry no cookie can be let in by the session's address when the policy allows it. A zero
// window drops the session condition. What to answer instead is the endpoint's.
class SessionGuard {
  public:
    struct Policy {
        std::chrono::hours window{24};
        std::chrono::minutes idle{120};
        // Admits a call without a cookie from the address of the retailer's live session.
        bool addressBinding = false;
    };

    // Refusals are counted into `metrics` when given.
    SessionGuard(Storage& storage, const Clock& clock, Policy policy, AccessLog& log,
                 Metrics* metrics = nullptr);

    // Opens the retailer's session, ending any other, and returns the cookie's value: 256
    // random bits as hexadecimal text. Only its hash is stored.
    std::string open(std::string_view retailer, std::string_view device, std::string_view address);

    // A call the database failed is refused at once, unlogged (the failure is reported).
    std::optional<Storage::Retailer> admit(std::string_view retailer, const RoleRequest& request);

  private:
    // Why a call is refused, for the log; never the cookie itself.
    const char* refusal(std::string_view retailer, const RoleRequest& request);

    Storage& storage_;
    const Clock& clock_;
    Policy policy_;
    AccessLog& log_;
    Metrics* metrics_;
};

}  // namespace dd::backoffice
