#include "backoffice/roles/DrawEndpoints.h"

#include <cstdio>

#include "backoffice/core/SecureRandom.h"

namespace dd::backoffice {
namespace {

constexpr std::size_t kResultsInRecord = 12;
constexpr std::size_t kTicketNumberDigits = 12;
constexpr int kTicketNumberAttempts = 8;

}  // namespace

DrawEndpoints::DrawEndpoints(const GameDefinition& game, DrawEngine& engine, Storage& storage,
                             SessionGuard& guard, TimeZone zone)
    : game_(game),
      engine_(engine),
      storage_(storage),
      draws_(storage.draws()),
      guard_(guard),
      zone_(zone) {}

bool DrawEndpoints::admitted(const RoleRequest& request, std::string_view retailer) {
    return guard_.admit(retailer, request).has_value();
}

DrawEndpoints::DrawState DrawEndpoints::drawState(std::string_view retailer) {
    DrawState state;
    state.open = engine_.openDraw(game_.id);
    state.now = engine_.nowSeconds();
    state.retailer = draws_.retailerState(game_.id, retailer, state.open.id);
    state.recent = draws_.recentResults(game_.id, kResultsInRecord);
    return state;
}

std::string DrawEndpoints::joinedResults(const std::vector<DrawStorage::Draw>& recent,
                                         char separator) const {
    std::string joined;
    for (const auto& draw : recent) {
        if (!joined.empty()) joined += separator;
        joined += resultText(draw);
    }
    return joined;
}

std::optional<std::string> DrawEndpoints::issueTicketNumber(std::string_view retailer) {
    for (int attempt = 0; attempt < kTicketNumberAttempts; ++attempt) {
        std::string number = SecureRandom::digits(kTicketNumberDigits);
        if (draws_.issueTicketNumber(game_.id, retailer, number)) return number;
    }
    return std::nullopt;
}

std::optional<std::vector<DrawStorage::Draw>> DrawEndpoints::drawsOfDay(std::string_view date) {
    const auto start = zone_.dayStart(date);
    if (!start) return std::nullopt;
    engine_.catchUp();
    const std::int64_t end = zone_.fromLocal(TimeZone::nextLocalMidnight(zone_.toLocal(*start)));
    return draws_.resultsBetween(game_.id, *start, end);
}

DrawEndpoints::Json DrawEndpoints::dateRow(const DrawStorage::Draw& draw, std::string result,
                                           std::string narration, std::string number) const {
    Json row;
    row["result"] = std::move(result);
    row["drawtimeFULL"] = zone_.dateTime(draw.closes);
    row["drawtime"] = zone_.hourMinute(draw.closes);
    row["STATUS"] = "DECLARED";
    row["NARRATION"] = std::move(narration);
    row["number"] = std::move(number);
    row["winningpoints"] = 0;
    return row;
}

std::string DrawEndpoints::twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}  // namespace dd::backoffice
