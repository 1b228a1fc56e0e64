#pragma once

#include "backoffice/core/Clock.h"
#include "backoffice/core/PasswordHasher.h"
#include "backoffice/http/Router.h"
#include "backoffice/roles/AccountGuard.h"
#include "backoffice/roles/SignInLimiter.h"
#include "backoffice/storage/Storage.h"

namespace dd::backoffice {

// The change of password (`Fun_Change_Password`) on the lottery roles and the account role,
// which the terminal's `url` names: a bare list of one `Column1` row, "Password updated." on
// success. The old password is checked like a sign-in, under the same rate limit, so the call
// cannot be used to guess passwords faster than the sign-in allows.
class PasswordEndpoints {
  public:
    static constexpr const char* kUpdated = "Password updated.";

    PasswordEndpoints(Storage& storage, AccountGuard& guard, SignInLimiter& limiter,
                      const Clock& clock, PasswordHasher::Cost cost);

    void install(Router& router);
    Reply changePassword(const RoleRequest& request);

  private:
    Storage& storage_;
    AccountGuard& guard_;
    SignInLimiter& limiter_;
    const Clock& clock_;
    PasswordHasher hasher_;
};

}  // namespace dd::backoffice
