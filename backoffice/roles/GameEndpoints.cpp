/*
 * Answers a retailer's point balance: the guard admits the call, storage gives the points, and a
 * memo supplies the serialized reply.
 */
#include "backoffice/roles/GameEndpoints.h"

namespace dd::backoffice {
namespace {

constexpr const char* kGamesListKey = "api_result";

}  // namespace

GameEndpoints::GameEndpoints(Storage& storage, SessionGuard& guard)
    : storage_(storage), guard_(guard) {}

void GameEndpoints::install(Router& router, Role::Id role) {
    router.add(
        role, Router::Method::Get, "GetSP_GET_POINT_BALANCE",
        [this](const RoleRequest& request) { return balance(request); }, Router::Pace::Inline);
}

Reply GameEndpoints::balance(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const std::string retailer = request.query.value("username");
    if (!guard_.admit(retailer, request)) return Reply::json(style.emptyList(kGamesListKey));
    const auto points = storage_.balance(retailer);
    // No stored balance gives the empty list, not a balance of 0.
    if (!points) return Reply::json(style.emptyList(kGamesListKey));
    // Points are read on each call, so the memo saves only the building of JSON. The style belongs
    // to the state because one retailer may ask through roles of different shapes.
    auto body = balanceReplies_.get(retailer, {*points, style.kind()}, [&] {
        return style.list(kGamesListKey, nlohmann::ordered_json{{"BALANCE_POINTS", *points}})
            .dump();
    });
    return Reply{200, std::move(body), {}};
}

}  // namespace dd::backoffice
