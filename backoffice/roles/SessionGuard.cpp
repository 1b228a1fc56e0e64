#include "backoffice/roles/SessionGuard.h"

namespace dd::backoffice {

SessionGuard::SessionGuard(Storage& storage, const Clock& clock, std::chrono::hours window)
    : storage_(storage), clock_(clock), window_(window) {}

std::optional<Storage::Retailer> SessionGuard::admit(std::string_view retailer,
                                                     std::string_view address) {
    auto record = storage_.findRetailer(retailer);
    if (!record || !record->active) return std::nullopt;
    if (window_.count() == 0) return record;
    const auto signIn = storage_.lastSignIn(retailer, address);
    if (!signIn) return std::nullopt;
    if (clock_.now() - signIn->at > window_) return std::nullopt;
    return record;
}

}  // namespace dd::backoffice
