/*
 * Answers a search by date with the draws of one local day, flattened into rows. The requested day
 * is first padded to a fixed width and handed to the inherited drawsOfDay, then positionText
 * builds the text of each row and the inherited dateRow wraps it. resultText joins the same row
 * texts, so both views of a draw share one format.
 */
#include "backoffice/roles/ResultsServerEndpoints.h"

namespace dd::backoffice {
namespace {

// "yyyy-M-d" with one- or two-digit month and day as "yyyy-MM-dd"; anything else unchanged,
// for the day parser to refuse.
std::string paddedDate(std::string_view text) {
    // Only the first two dashes split the text, so "2026-12-5" gives "2026", "12" and "5" and
    // becomes "2026-12-05". With fewer than two dashes the text is returned as it came.
    const auto first = text.find('-');
    const auto second = first == std::string_view::npos ? first : text.find('-', first + 1);
    if (second == std::string_view::npos) return std::string(text);
    const auto pad = [](std::string_view part) {
        return part.size() == 1 ? "0" + std::string(part) : std::string(part);
    };
    return std::string(text.substr(0, first)) + "-" +
           pad(text.substr(first + 1, second - first - 1)) + "-" + pad(text.substr(second + 1));
}

}  // namespace

ResultsServerEndpoints::ResultsServerEndpoints(const GameDefinition& vorla, DrawEngine& engine,
                                               Storage& storage, SessionGuard& guard, TimeZone zone)
    : DrawEndpoints(vorla, engine, storage, guard, zone) {}

void ResultsServerEndpoints::install(Router& router) {
    router.add(Role::Id::Results, Router::Method::Get, "Fun_GET_sp_searchresult_datewise",
               [this](const RoleRequest& request) { return resultsByDate(request); });
}

std::string ResultsServerEndpoints::positionText(const DrawStorage::Draw& draw,
                                                 std::size_t k) const {
    std::string text;
    // The row count is also the stride: row 3 reads sets 3, 13, 23 and so on. Both bounds are
    // needed because the set indexes the drawn values and the cell names alike; a draw without
    // values gives an empty text.
    for (std::size_t set = k; set < draw.values.size() && set < game_.cells.size();
         set += kRowsPerDraw) {
        text += "," + std::string(game_.cells[set]) + twoDigits(static_cast<int>(set)) +
                twoDigits(draw.values[set]);
    }
    return text;
}

std::string ResultsServerEndpoints::resultText(const DrawStorage::Draw& draw) const {
    std::string text;
    for (std::size_t k = 0; k < kRowsPerDraw; ++k) text += positionText(draw, k);
    return text;
}

Reply ResultsServerEndpoints::resultsByDate(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const auto day = drawsOfDay(request, paddedDate(request.query.value("DRAWDATE1")));
    // A day that cannot be had still gets a well-formed empty list.
    if (!day) return Reply::json(style.emptyList("api_result"));
    auto rows = Json::array();
    for (const auto& draw : *day) {
        for (std::size_t k = 0; k < kRowsPerDraw; ++k) {
            rows.push_back(dateRow(draw, positionText(draw, k), std::to_string(k), ""));
        }
    }
    return Reply::json(style.list("api_result", std::move(rows)));
}

}  // namespace dd::backoffice
