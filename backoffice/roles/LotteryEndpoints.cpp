#include "backoffice/roles/LotteryEndpoints.h"

#include <stdexcept>

#include "backoffice/roles/LotteryTicketForm.h"

namespace dd::backoffice {
namespace {

// The terminal takes the open draw to close this long after element 0's `drawtimeFULL`.
constexpr std::int64_t kTerminalPeriod = 300;

constexpr const char* kApiResult = "api_result";
constexpr const char* kClaimKey = "Get_ClaimDetails_Result";

const LotteryEdition& editionOf(const GameDefinition& game) {
    if (game.lottery == nullptr) throw std::invalid_argument("not a lottery game");
    return *game.lottery;
}

}  // namespace

LotteryEndpoints::LotteryEndpoints(const GameDefinition& game, DrawEngine& engine, Storage& storage,
                                   SessionGuard& guard, TimeZone zone)
    : DrawEndpoints(game, engine, storage, guard, zone), edition_(editionOf(game)) {}

void LotteryEndpoints::install(Router& router) {
    using Method = Router::Method;
    const auto bind = [this](Reply (LotteryEndpoints::*handler)(const RoleRequest&)) {
        return DrawEndpoints::bind(this, handler);
    };
    router.add(game_.role, Method::Get, "Fun_sp_lastresult", bind(&LotteryEndpoints::lastResult));
    router.add(game_.role, Method::Get, "SaveTicket_Generatenew2",
               bind(&LotteryEndpoints::ticketNumber));
    router.add(game_.role, Method::Post, "SaveTicket_advance10",
               bind(&LotteryEndpoints::saveTicket));
    router.add(game_.role, Method::Get, "Fun_sp_update_ticket", bind(&LotteryEndpoints::claim));
    router.add(game_.role, Method::Get, "Fun_GET_sp_searchresult_datewise",
               bind(&LotteryEndpoints::resultsByDate));
}

std::string LotteryEndpoints::resultText(const DrawStorage::Draw& draw) const {
    return edition_.resultText(draw.values);
}

Reply LotteryEndpoints::lastResult(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const std::string retailer = request.query.value("RETAILERID");
    if (!admitted(request, retailer)) return Reply::json(style.emptyList(kApiResult));
    const auto [open, now, state, recent] = drawState(retailer);
    const auto drawFields = [&](Json& row, const DrawStorage::Draw* draw) {
        row["ID"] = draw ? std::to_string(draw->id) : "";
    };
    auto rows = Json::array();
    const DrawStorage::Draw* newest = recent.empty() ? nullptr : &recent.front();
    Json first;
    drawFields(first, newest);
    first["last12records"] = joinedResults(recent, ';');
    first["rcdt"] = newest ? zone_.date(newest->closes) : "";
    first["result"] = newest ? resultText(*newest) : "";
    first["drawtime"] = newest ? zone_.hourMinute(newest->closes) : "";
    // Not the last draw's own time: the terminal finds the open draw 5 minutes after it, so
    // this names the open draw also across the night and with other draw periods.
    first["drawtimeFULL"] = zone_.dateTime(open.closes - kTerminalPeriod);
    first["winningval"] = state.unpaidWin;
    first["ServerTime"] = zone_.dateTime(now);
    first["ticketcount"] = state.openTickets;
    // Before the first draw of the game "0": the terminal sends this id plus one with its ticket
    // and cannot read an empty one, so it could not bet on the very first draw.
    first["DrawID"] = newest ? std::to_string(newest->id) : "0";
    first["drawstatus"] = state.holdsOpenTicket ? 1 : 0;
    first["lastticketnuber"] = state.lastTicket;
    rows.push_back(std::move(first));
    for (std::size_t i = 1; i < recent.size() && i < kShownResults; ++i) {
        const DrawStorage::Draw& draw = recent[i];
        Json row;
        drawFields(row, &draw);
        row["rcdt"] = zone_.date(draw.closes);
        row["result"] = resultText(draw);
        row["drawtime"] = zone_.hourMinute(draw.closes);
        row["drawtimeFULL"] = zone_.dateTime(draw.closes);
        row["DrawID"] = std::to_string(draw.id);
        rows.push_back(std::move(row));
    }
    return Reply::json(style.list(kApiResult, std::move(rows)));
}

Reply LotteryEndpoints::ticketNumber(const RoleRequest& request) {
    const std::string retailer = request.query.value("username");
    if (admitted(request, retailer)) {
        if (const auto number = issueTicketNumber(retailer)) {
            return Reply::json(Json{{"TicketNumber", *number}});
        }
    }
    // An empty number cannot be saved, so the terminal's save that follows is refused.
    return Reply::json(Json{{"TicketNumber", ""}});
}

Reply LotteryEndpoints::saveTicket(const RoleRequest& request) {
    const std::string retailer = request.form.value("retailerid");
    const auto answer = [](std::int64_t balance, bool saved) {
        return Reply::json(Json{{"Balance", balance}, {"Status", saved ? "True" : "False"}});
    };
    if (!admitted(request, retailer)) return answer(0, false);
    engine_.catchUp();
    auto ticket = LotteryTicketForm::parse(request.form, game_, zone_, engine_.nowSeconds());
    const auto refused = [&] { return answer(storage_.balance(retailer).value_or(0), false); };
    if (!ticket) return refused();
    const auto draw = engine_.laterDraw(game_.id, ticket->drawCloses);
    if (!draw) return refused();
    ticket->draw = draw->id;
    const auto saved = draws_.saveTicket(*ticket, engine_.betCloseSeconds());
    const bool accepted = saved.outcome == DrawStorage::SaveOutcome::Saved ||
                          saved.outcome == DrawStorage::SaveOutcome::Repeated;
    return answer(saved.balance, accepted);
}

Reply LotteryEndpoints::claim(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const std::string retailer = request.query.value("retailerid");
    if (!admitted(request, retailer)) return Reply::json(style.emptyList(kClaimKey));
    engine_.catchUp();
    // `winval` is what the terminal shows; the stored wins are what is paid.
    const auto credit = draws_.takeWin(game_.id, retailer);
    return Reply::json(style.list(kClaimKey, Json{{"Status", credit.amount > 0 ? "True" : "False"},
                                                  {"Balance", credit.balance}}));
}

Reply LotteryEndpoints::resultsByDate(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const auto day = drawsOfDay(request.query.value("DRAWDATE1"));
    if (!day) return Reply::json(style.emptyList(kApiResult));
    auto rows = Json::array();
    for (const auto& draw : *day) {
        std::string number;
        std::string narration;
        if (edition_.drawnValues() == 1) {
            number = resultText(draw);
            narration = number;
        } else {
            for (std::size_t set = 0; set < draw.values.size() && set < game_.cells.size(); ++set) {
                const std::string digits = twoDigits(draw.values[set]);
                number += (set == 0 ? "" : ",") + digits;
                narration += (set == 0 ? "" : " ") + std::string(game_.cells[set]) + digits;
            }
        }
        rows.push_back(dateRow(draw, std::string(game_.resultPrefix) + resultText(draw),
                               std::move(narration), std::move(number)));
    }
    return Reply::json(style.list(kApiResult, std::move(rows)));
}

}  // namespace dd::backoffice
