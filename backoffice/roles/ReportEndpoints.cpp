#include "backoffice/roles/ReportEndpoints.h"

namespace dd::backoffice {

ReportEndpoints::ReportEndpoints(Storage& storage, AccountGuard& guard, TimeZone zone)
    : storage_(storage), guard_(guard), zone_(zone) {}

void ReportEndpoints::install(Router& router) {
    for (const Role::Id role : {Role::Id::Card16, Role::Id::Horse, Role::Id::Football}) {
        router.add(role, Router::Method::Get, "Fun_GET_SP_CASHSUMMARY_FROMTO",
                   [this](const RoleRequest& request) { return cashSummary(request); });
        router.add(role, Router::Method::Get, "Fun_GET_SP_summarized_ledger",
                   [this](const RoleRequest& request) { return summarizedLedger(request); });
    }
}

AccountReport ReportEndpoints::report(std::string_view retailer,
                                      const std::vector<std::string>& days) {
    std::vector<std::int64_t> bounds;
    bounds.reserve(days.size() + 1);
    for (const auto& day : days) bounds.push_back(zone_.dayStart(day).value_or(0));
    bounds.push_back(zone_.fromLocal(TimeZone::nextLocalMidnight(zone_.toLocal(bounds.back()))));
    auto& accounts = storage_.accounts();
    const auto ledger = accounts.ledgerDays(retailer, bounds);
    std::vector<AccountReport::Day> rows;
    rows.reserve(days.size());
    for (std::size_t i = 0; i < days.size(); ++i) rows.push_back({days[i], ledger.spans[i]});
    return AccountReport(ledger.opening, std::move(rows), accounts.commissionBasisPoints(retailer));
}

std::optional<AccountReport> ReportEndpoints::requested(const RoleRequest& request) {
    const std::string retailer = request.query.value("RETAILERID");
    if (!guard_.admit(request, retailer)) return std::nullopt;
    const auto& q = request.query;
    const auto days = ReportRange::days(q.value("d1"), q.value("m1"), q.value("y1"), q.value("d2"),
                                        q.value("m2"), q.value("y2"));
    if (!days) return std::nullopt;
    return report(retailer, *days);
}

Reply ReportEndpoints::cashSummary(const RoleRequest& request) {
    const auto report = requested(request);
    return Reply::json(report ? report->cashSummary() : nlohmann::ordered_json::array());
}

Reply ReportEndpoints::summarizedLedger(const RoleRequest& request) {
    const auto report = requested(request);
    return Reply::json(report ? report->summarizedLedger() : nlohmann::ordered_json::array());
}

}  // namespace dd::backoffice
