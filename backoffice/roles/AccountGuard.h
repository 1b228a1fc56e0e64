#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "backoffice/http/AccessLog.h"
#include "backoffice/http/RoleRequest.h"
#include "backoffice/roles/SessionGuard.h"

namespace dd::backoffice {

// The session check of the account calls (transfers, password, reports): the session guard's
// verdict, with every refusal written to the log, since a call on somebody else's account is
// worth an operator's look. What a refused call answers is the endpoint's.
class AccountGuard {
  public:
    AccountGuard(SessionGuard& guard, AccessLog& log);

    bool admit(const RoleRequest& request, std::string_view retailer);

    // Points as a transfer takes them: plain decimal digits (no sign, point or exponent), above
    // zero, at most twelve digits; nullopt for anything else.
    static std::optional<std::int64_t> parsePoints(std::string_view text);

  private:
    SessionGuard& guard_;
    AccessLog& log_;
};

}  // namespace dd::backoffice
