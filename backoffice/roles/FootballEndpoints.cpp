/*
 * Serves one game's terminal calls: last result, ticket number, ticket save, claim and ticket
 * details. Last result, ticket number and claim pass straight to the base class, while saving and
 * details are worked out here. Both of those admit the retailer first, then let the engine catch
 * up, and only then read the draw or ticket they decide on. Saving matches the form's time to the
 * open draw before the bets are parsed, and its replies, refusals included, carry a balance.
 */
#include "backoffice/roles/FootballEndpoints.h"

#include "backoffice/roles/LotteryTicketForm.h"
#include "backoffice/roles/TicketForm.h"

namespace dd::backoffice {
namespace {

constexpr const char* kFootballDetailsKey = "Get_TICKETDETAILS_Result";

}  // namespace

FootballEndpoints::FootballEndpoints(const GameDefinition& game, DrawEngine& engine,
                                     Storage& storage, SessionGuard& guard, TimeZone zone)
    : ChipBoardEndpoints(game, engine, storage, guard, zone) {}

void FootballEndpoints::install(Router& router) {
    using Method = Router::Method;
    // The handlers keep a plain pointer to this object, so it must outlive the router they are
    // added to.
    const auto bind = [this](Reply (FootballEndpoints::*handler)(const RoleRequest&)) {
        return DrawEndpoints::bind(this, handler);
    };
    router.add(game_.role, Method::Get, "Fun_sp_lastresult", bind(&FootballEndpoints::lastResult),
               Router::Pace::Inline);
    // A number is drawn and checked free by one read, nothing written: answered at once.
    router.add(game_.role, Method::Get, "SaveTicket_Generatenew2",
               bind(&FootballEndpoints::ticketNumber), Router::Pace::Inline);
    router.add(game_.role, Method::Post, "SaveTicket_advance10",
               bind(&FootballEndpoints::saveTicket));
    router.add(game_.role, Method::Get, "Fun_sp_update_ticket", bind(&FootballEndpoints::claim));
    router.add(game_.role, Method::Get, "fun_get_ticketdetails",
               bind(&FootballEndpoints::ticketDetails));
    installShared(router);
}

Reply FootballEndpoints::lastResult(const RoleRequest& request) {
    return bareLastResult(request, true);
}

Reply FootballEndpoints::ticketNumber(const RoleRequest& request) {
    return plainTicketNumber(request);
}

Reply FootballEndpoints::saveTicket(const RoleRequest& request) {
    const std::string retailer = request.form.value("retailerid");
    const auto answer = [](std::int64_t balance, bool saved) {
        return Reply::json(Json{{"Balance", balance}, {"Status", saved ? "True" : "False"}});
    };
    // A retailer that is not admitted gets balance 0 without a storage read; the refusals further
    // down show the stored balance.
    if (!admitted(request, retailer)) return answer(0, false);
    engine_.catchUp();
    const auto refused = [&] { return answer(storage_.balance(retailer).value_or(0), false); };
    const auto closes =
        LotteryTicketForm::closingTime(request.form.value("drawtime"), zone_, engine_.nowSeconds());
    if (!closes) return refused();
    // The terminal's `drawid` is its own count (last draw plus one); the draw is the open one,
    // found by its closing time. A ticket for any other time is refused.
    const auto open = engine_.openDraw(game_.id);
    // The match is exact to the second: with a draw closing at 14:35:00, "14:35" passes, while
    // "14:30" and "14:40" are refused, so no ticket here can be placed on a later draw.
    if (*closes != open.closes) return refused();
    auto ticket = TicketForm::parse(request.form, game_, *closes);
    if (!ticket) return refused();
    // The parser gets only the form, the game and the closing time, so the draw's id has to be set
    // here before saving.
    ticket->draw = open.id;
    const auto saved = save(*ticket);
    return answer(saved.balance, saved.accepted);
}

Reply FootballEndpoints::claim(const RoleRequest& request) {
    return claimWinnings(request);
}

Reply FootballEndpoints::ticketDetails(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const std::string retailer = request.query.value("retailerid");
    if (!admitted(request, retailer)) return Reply::json(style.emptyList(kFootballDetailsKey));
    engine_.catchUp();
    const auto ticket = draws_.findTicket(game_.id, request.query.value("ticketnumber"));
    const auto answer = [&](const char* message, const char* status) {
        return Reply::json(
            style.list(kFootballDetailsKey,
                       Json{{"Message", message}, {"Winning_points", 0}, {"STATUS", status}}));
    };
    // The order of these checks decides the answer. Ownership comes before state, so another
    // retailer's ticket tells nothing about its result. A paid ticket with a win of 90 answers
    // CLAIMED because payment is tested before the win, and zero points count as a loss.
    if (!ticket) return answer("Invalid Ticket.", "INVALID");
    if (ticket->retailer != retailer) return answer("Invalid Counter.", "INVALID");
    if (ticket->deleted) return answer("Ticket is Cancelled.", "DELETED");
    // This tests whether a result is present, not its value, so a drawn 0 counts as declared. It
    // also guards the dereference in the winning reply.
    if (!ticket->result) return answer("Result not declared yet.", "PENDING");
    if (ticket->paidAt) return answer("Ticket is already Claimed.", "CLAIMED");
    if (ticket->win <= 0) return answer("No Winning.", "LOSE");
    // A winning ticket is the one without a message.
    return Reply::json(
        style.list(kFootballDetailsKey, Json{{"Winning_points", ticket->win},
                                             {"STATUS", "WIN"},
                                             {"NARRATION", "YOU WIN"},
                                             {"number", std::to_string(*ticket->result)},
                                             {"winningpoints", ticket->win}}));
}

}  // namespace dd::backoffice
