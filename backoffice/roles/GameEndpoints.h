#pragma once

#include <cstdint>
#include <utility>

#include "backoffice/cache/ReplyMemo.h"
#include "backoffice/http/Router.h"
#include "backoffice/roles/SessionGuard.h"
#include "backoffice/storage/Storage.h"

namespace dd::backoffice {

// The calls every game server answers (so far the balance), installed once per game role and
// shaped in that role's reply style. A retailer the guard does not admit gets the role's empty
// list, which the terminal takes as a call without effect.
class GameEndpoints {
  public:
    GameEndpoints(Storage& storage, SessionGuard& guard);

    void install(Router& router, Role::Id role);
    Reply balance(const RoleRequest& request);

  private:
    Storage& storage_;
    SessionGuard& guard_;
    // Balance replies by retailer, built from the points and the role's style.
    ReplyMemo<std::pair<std::int64_t, ReplyStyle::Kind>> balanceReplies_;
};

}  // namespace dd::backoffice
