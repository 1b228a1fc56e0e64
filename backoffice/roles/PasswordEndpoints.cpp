/*
 * Changes a retailer's password through a chain of checks: session, attempt limit, old password,
 * rules for the new one, then storing its hash. The first check that fails ends the call with its
 * own text.
 */
#include "backoffice/roles/PasswordEndpoints.h"

#include "backoffice/core/AccountRules.h"

namespace dd::backoffice {
namespace {

constexpr const char* kItemsKey = "Items";

}  // namespace

PasswordEndpoints::PasswordEndpoints(Storage& storage, AccountGuard& guard, SignInLimiter& limiter,
                                     const Clock& clock, PasswordHasher::Cost cost)
    : storage_(storage), guard_(guard), limiter_(limiter), clock_(clock), hasher_(cost) {}

void PasswordEndpoints::install(Router& router) {
    for (const Role::Id role : {Role::Id::Vorla, Role::Id::Hockey, Role::Id::Account}) {
        router.add(role, Router::Method::Get, "Fun_Change_Password",
                   [this](const RoleRequest& request) { return changePassword(request); });
    }
}

Reply PasswordEndpoints::changePassword(const RoleRequest& request) {
    const auto answer = [&](const char* text) {
        return Reply::json(
            request.role.style().list(kItemsKey, nlohmann::ordered_json{{"Column1", text}}));
    };
    const std::string retailer = request.query.value("retailerid");
    if (!guard_.admit(request, retailer)) return answer("Session Expired");
    const auto now = clock_.now();
    if (!limiter_.admit(retailer, request.clientAddress, now)) {
        return answer("Too many failed attempts. Try again later.");
    }
    const auto record = storage_.findRetailer(retailer);
    // An unknown retailer gets the same answer as a wrong password, so the reply does not tell
    // them apart. The record is tested first because the second operand dereferences it.
    if (!record ||
        !PasswordHasher::verify(record->passwordHash, request.query.value("oldpassword"))) {
        return answer("Invalid Password");
    }
    // The match is reported before the new password is judged, so a new password that breaks the
    // rules does not hold it back.
    limiter_.passwordMatched(retailer, request.clientAddress);
    const std::string newPassword = request.query.value("newpassword");
    if (!AccountRules::validPassword(newPassword)) return answer("Invalid New Password");
    if (!storage_.setPasswordHash(retailer, hasher_.hash(newPassword))) {
        return answer("Invalid Password");
    }
    return answer(kUpdated);
}

}  // namespace dd::backoffice
