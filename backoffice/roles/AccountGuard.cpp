/*
 * Admits account calls through the session guard, logs the ones it refuses, and turns the text of
 * a transfer's points into a number.
 */
#include "backoffice/roles/AccountGuard.h"

#include <string>

namespace dd::backoffice {

AccountGuard::AccountGuard(SessionGuard& guard, AccessLog& log) : guard_(guard), log_(log) {}

bool AccountGuard::admit(const RoleRequest& request, std::string_view retailer) {
    // With storage failing no session verdict is sought, and nothing is logged as a refusal.
    if (request.storageFailed) return false;
    if (guard_.admit(retailer, request)) return true;
    log_.gatheredNotice(
        "refused " + std::string(request.role.name()) + "/" + std::string(request.endpoint) +
        " from " + std::string(request.clientAddress) + ": no session of the retailer it names");
    return false;
}

std::optional<std::int64_t> AccountGuard::parsePoints(std::string_view text) {
    // Twelve digits stay below 10^12, so the multiplication below cannot overflow 64 bits.
    constexpr std::size_t kMaxDigits = 12;
    if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Digits alone can still spell zero, as "000" does.
    if (value <= 0) return std::nullopt;
    return value;
}

}  // namespace dd::backoffice
