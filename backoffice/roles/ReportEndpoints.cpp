/*
 * Answers cash summary, ledger and shift-ticket calls for a retailer over a range of days. All
 * three pass one gate that admits the retailer and reads the dates. The two account calls then
 * turn the days into time bounds, read the ledger and let the account report make the JSON; the
 * ticket listing needs just the outer bounds. A request stopped at the gate gets an empty list,
 * not an error.
 */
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
    router.add(Role::Id::Card16, Router::Method::Get, "Fun_GET_shift_tickets",
               [this](const RoleRequest& request) { return shiftTickets(request); });
}

// Three days give four bounds: the start of each day and the midnight after the last. The ledger's
// spans are matched to the days by index, so both must keep the same order. `days` must hold at
// least one day, because the closing bound is worked out from the last one.
AccountReport ReportEndpoints::report(std::string_view retailer,
                                      const std::vector<std::string>& days) {
    std::vector<std::int64_t> bounds;
    bounds.reserve(days.size() + 1);
    for (const auto& day : days) bounds.push_back(zone_.dayStart(day).value_or(0));
    // The closing midnight belongs to the zone, not to UTC, so it is found in local time and
    // converted back.
    bounds.push_back(zone_.fromLocal(TimeZone::nextLocalMidnight(zone_.toLocal(bounds.back()))));
    auto& accounts = storage_.accounts();
    const auto ledger = accounts.ledgerDays(retailer, bounds);
    std::vector<AccountReport::Day> rows;
    rows.reserve(days.size());
    for (std::size_t i = 0; i < days.size(); ++i) rows.push_back({days[i], ledger.spans[i]});
    return AccountReport(ledger.opening, std::move(rows), accounts.commissionBasisPoints(retailer));
}

// Returns the retailer together with the days, so callers work with the very name that was
// admitted. A refused session and unreadable dates both give nullopt, and callers cannot tell them
// apart.
std::optional<std::pair<std::string, std::vector<std::string>>> ReportEndpoints::range(
    const RoleRequest& request) {
    std::string retailer = request.query.value("RETAILERID");
    if (!guard_.admit(request, retailer)) return std::nullopt;
    const auto& q = request.query;
    auto days = ReportRange::days(q.value("d1"), q.value("m1"), q.value("y1"), q.value("d2"),
                                  q.value("m2"), q.value("y2"));
    if (!days) return std::nullopt;
    return std::pair{std::move(retailer), std::move(*days)};
}

std::optional<AccountReport> ReportEndpoints::requested(const RoleRequest& request) {
    const auto asked = range(request);
    if (!asked) return std::nullopt;
    return report(asked->first, asked->second);
}

// Works on its arguments alone. Only the first and last day are read, so `days` must be in
// ascending order; the 3rd to the 5th runs from the start of the 3rd to the midnight that ends the
// 5th.
nlohmann::ordered_json ReportEndpoints::shift(Storage& storage, TimeZone zone,
                                              std::string_view retailer,
                                              const std::vector<std::string>& days) {
    auto rows = nlohmann::ordered_json::array();
    if (days.empty()) return rows;
    const std::int64_t from = zone.dayStart(days.front()).value_or(0);
    const std::int64_t last = zone.dayStart(days.back()).value_or(0);
    const std::int64_t to = zone.fromLocal(TimeZone::nextLocalMidnight(zone.toLocal(last)));
    // Deleted tickets are not filtered out here; the `deleted` field marks them.
    for (const auto& ticket : storage.draws().retailerTicketsClosing(retailer, from, to)) {
        rows.push_back({{"number", ticket.number},
                        {"game", ticket.game},
                        {"draw", std::to_string(ticket.draw)},
                        {"drawCloses", zone.dateTime(ticket.drawCloses)},
                        {"stake", ticket.stake},
                        {"win", ticket.win},
                        {"paid", ticket.paidAt.has_value()},
                        {"deleted", ticket.deleted}});
    }
    return rows;
}

Reply ReportEndpoints::shiftTickets(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    constexpr const char* kKey = "Fun_GET_shift_tickets_Result";
    const auto asked = range(request);
    if (!asked) return Reply::json(style.emptyList(kKey));
    return Reply::json(style.list(kKey, shift(storage_, zone_, asked->first, asked->second)));
}

Reply ReportEndpoints::cashSummary(const RoleRequest& request) {
    const auto report = requested(request);
    // The report's JSON goes out as it is, without the role's list style, so the fallback is a
    // bare empty array for every role.
    return Reply::json(report ? report->cashSummary() : nlohmann::ordered_json::array());
}

Reply ReportEndpoints::summarizedLedger(const RoleRequest& request) {
    const auto report = requested(request);
    return Reply::json(report ? report->summarizedLedger() : nlohmann::ordered_json::array());
}

}  // namespace dd::backoffice
