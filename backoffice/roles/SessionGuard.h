#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "backoffice/core/Clock.h"
#include "backoffice/storage/Storage.h"

namespace dd::backoffice {

// Decides whether a call that names a retailer may be answered: the retailer exists, is active,
// and (the protocol carrying no token) signed in successfully from the same client address
// within the window. A zero window drops the sign-in condition. What to answer instead is the
// endpoint's.
class SessionGuard {
  public:
    SessionGuard(Storage& storage, const Clock& clock, std::chrono::hours window);

    std::optional<Storage::Retailer> admit(std::string_view retailer, std::string_view address);

  private:
    Storage& storage_;
    const Clock& clock_;
    std::chrono::hours window_;
};

}  // namespace dd::backoffice
