/*
 * Serves a number lottery's draw, ticket, claim and results-by-date calls. Replies that do not
 * depend on the edition come from the base class; the edition supplies the result text and the
 * number of drawn values. Saving goes from session check to engine catch-up, form parsing, draw
 * lookup and storage, and a failure at any of these steps ends it with a "False" status.
 */
#include "backoffice/roles/LotteryEndpoints.h"

#include <stdexcept>

#include "backoffice/roles/LotteryTicketForm.h"

namespace dd::backoffice {
namespace {

constexpr const char* kLotteryApiResult = "api_result";

// Called while the constructor initializes its members, so a game without an edition throws and no
// half-usable object is left. The returned reference points into the game's data, which must
// outlive the endpoints.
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
    router.add(game_.role, Method::Get, "Fun_sp_lastresult", bind(&LotteryEndpoints::lastResult),
               Router::Pace::Inline);
    // A number is drawn and checked free by one read, nothing written: answered at once.
    router.add(game_.role, Method::Get, "SaveTicket_Generatenew2",
               bind(&LotteryEndpoints::ticketNumber), Router::Pace::Inline);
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
    return bareLastResult(request, false);
}

Reply LotteryEndpoints::ticketNumber(const RoleRequest& request) {
    return plainTicketNumber(request);
}

Reply LotteryEndpoints::saveTicket(const RoleRequest& request) {
    const std::string retailer = request.form.value("retailerid");
    const auto answer = [](std::int64_t balance, bool saved) {
        return Reply::json(Json{{"Balance", balance}, {"Status", saved ? "True" : "False"}});
    };
    if (!admitted(request, retailer)) return answer(0, false);
    engine_.catchUp();
    auto ticket = LotteryTicketForm::parse(request.form, game_, zone_, engine_.nowSeconds());
    // Reads the balance at the moment of refusal, so the terminal sees the stored amount, or 0
    // when there is none.
    const auto refused = [&] { return answer(storage_.balance(retailer).value_or(0), false); };
    if (!ticket) return refused();
    // The draw is looked up by the closing time from the form and not compared with the open draw,
    // so tickets of an advance run can each go on their own draw. A time that yields no draw is
    // refused.
    const auto draw = engine_.laterDraw(game_.id, ticket->drawCloses);
    if (!draw) return refused();
    ticket->draw = draw->id;
    const auto saved = save(*ticket);
    return answer(saved.balance, saved.accepted);
}

Reply LotteryEndpoints::claim(const RoleRequest& request) {
    return claimWinnings(request);
}

Reply LotteryEndpoints::resultsByDate(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const auto day = drawsOfDay(request, request.query.value("DRAWDATE1"));
    // A malformed date and a failed read look to the terminal just like a day without draws: an
    // empty list.
    if (!day) return Reply::json(style.emptyList(kLotteryApiResult));
    auto rows = Json::array();
    for (const auto& draw : *day) {
        std::string number;
        std::string narration;
        // With a single drawn value, number and narration are both the plain result text; only the
        // `result` field gets the game's prefix.
        if (edition_.drawnValues() == 1) {
            number = resultText(draw);
            narration = number;
        } else {
            // Stops at the shorter of values and cells, so neither is indexed past its end. Values
            // 12 and 42 with cells "A" and "B" give number "12,42" and narration "A12 B42".
            for (std::size_t set = 0; set < draw.values.size() && set < game_.cells.size(); ++set) {
                const std::string digits = twoDigits(draw.values[set]);
                number += (set == 0 ? "" : ",") + digits;
                narration += (set == 0 ? "" : " ") + std::string(game_.cells[set]) + digits;
            }
        }
        rows.push_back(dateRow(draw, std::string(game_.resultPrefix) + resultText(draw),
                               std::move(narration), std::move(number)));
    }
    return Reply::json(style.list(kLotteryApiResult, std::move(rows)));
}

}  // namespace dd::backoffice
