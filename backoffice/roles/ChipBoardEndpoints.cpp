/*
 * Answers a chip-board game's calls on the routes registered by install(). A handler that acts for
 * a retailer reads its name from the query or form, has it admitted, and answers a refusal in the
 * same envelope as a success. Those that save, pay, delete or look up a ticket then let the engine
 * catch up before they touch storage, so they work on the state it leaves. Results by date go
 * through drawsOfDay(), which does its own checks and catching up. Formatting is shared with the
 * base class, which calls back into resultText() for the game's own way of writing a result.
 */
#include "backoffice/roles/ChipBoardEndpoints.h"

#include "backoffice/roles/TicketForm.h"

namespace dd::backoffice {
namespace {

constexpr const char* kApiResult = "api_result";
constexpr const char* kNumberKey = "SaveTicket_Generatenew2_result";
constexpr const char* kTakeKey = "gettakepoints_Result";
constexpr const char* kClaimKey = "Get_ClaimDetails_Result";
constexpr const char* kDetailsKey = "Get_TICKETDETAILS_Result";

const char* deleteMessage(DrawStorage::DeleteOutcome outcome) {
    switch (outcome) {
        case DrawStorage::DeleteOutcome::Deleted:
            return "Ticket Deleted Successfully";
        case DrawStorage::DeleteOutcome::UnknownTicket:
            return "Invalid Ticket";
        case DrawStorage::DeleteOutcome::NotLastTicket:
            return "Only the last ticket can be deleted";
        case DrawStorage::DeleteOutcome::AlreadyDeleted:
            return "Ticket Already Deleted";
        case DrawStorage::DeleteOutcome::BettingClosed:
            return "Betting on this draw has closed";
    }
    // Reached only by a value outside the cases above; the switch has no default, so a compiler
    // that warns about unhandled enumerators can point out a new one.
    return "";
}

}  // namespace

ChipBoardEndpoints::ChipBoardEndpoints(const GameDefinition& game, DrawEngine& engine,
                                       Storage& storage, SessionGuard& guard, TimeZone zone)
    : DrawEndpoints(game, engine, storage, guard, zone) {}

// Registers this server's own calls and then the shared ones. A derived server that overrides this
// can call installShared() by itself and put other handlers beside it.
void ChipBoardEndpoints::install(Router& router) {
    using Method = Router::Method;
    const auto bind = [this](Reply (ChipBoardEndpoints::*handler)(const RoleRequest&)) {
        return DrawEndpoints::bind(this, handler);
    };
    router.add(game_.role, Method::Get, "Fun_sp_last5result_Mobile",
               bind(&ChipBoardEndpoints::lastResults), Router::Pace::Inline);
    // A number is drawn and checked free by one read, nothing written: answered at once.
    router.add(game_.role, Method::Get, "SaveTicket_Generatenew2",
               bind(&ChipBoardEndpoints::ticketNumber), Router::Pace::Inline);
    router.add(game_.role, Method::Post, "SaveTicket_advance10",
               bind(&ChipBoardEndpoints::saveTicket));
    router.add(game_.role, Method::Get, "Get_ClaimDetails", bind(&ChipBoardEndpoints::claim));
    router.add(game_.role, Method::Get, "Get_TICKETDETAILS",
               bind(&ChipBoardEndpoints::ticketDetails));
    installShared(router);
}

// Holds the three calls whose replies depend on the role's style alone. A route added here appears
// on each server that installs the shared set.
void ChipBoardEndpoints::installShared(Router& router) {
    using Method = Router::Method;
    const auto bind = [this](Reply (ChipBoardEndpoints::*handler)(const RoleRequest&)) {
        return DrawEndpoints::bind(this, handler);
    };
    router.add(game_.role, Method::Get, "gettakepoints", bind(&ChipBoardEndpoints::takeWin));
    router.add(game_.role, Method::Get, "Fun_delete_last_ticket",
               bind(&ChipBoardEndpoints::deleteLastTicket));
    router.add(game_.role, Method::Get, "Fun_GET_sp_searchresult_datewise",
               bind(&ChipBoardEndpoints::resultsByDate));
}

// A draw without a result gives empty text, which keeps it apart from a drawn cell 0, written "0".
std::string ChipBoardEndpoints::resultText(const DrawStorage::Draw& draw) const {
    return draw.result ? std::to_string(*draw.result) : std::string();
}

// The reply is built through a callback, so this method supplies the formatting and
// lastResultReply() the draw state it works on.
Reply ChipBoardEndpoints::lastResults(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const std::string retailer = request.query.value("RETAILERID");
    if (!admitted(request, retailer)) return Reply::json(style.emptyList(kApiResult));
    return lastResultReply(retailer,
                           [&](const DrawState& drawn) { return lastResultsJson(style, drawn); });
}

// Element 0 describes the newest draw together with the retailer's state and the open draw; the
// elements after it are plain earlier results.
DrawEndpoints::Json ChipBoardEndpoints::lastResultsJson(const ReplyStyle& style,
                                                        const DrawState& drawn) const {
    // Bound by position: the names follow the member order of DrawState, so reordering its members
    // would silently change what they mean here.
    const auto& [open, now, state, results] = drawn;
    const auto& recent = *results;
    // A null draw still writes the three keys, with empty text, so the first row keeps its shape
    // before any draw has a result.
    const auto drawFields = [&](Json& row, const DrawStorage::Draw* draw) {
        row["RESULT"] = draw ? resultText(*draw) : "";
        row["drawtime"] = draw ? zone_.hourMinute(draw->closes) : "";
        row["drawtime1"] = draw ? zone_.clock12(draw->closes) : "";
    };
    auto rows = Json::array();
    // Relies on the results coming newest first.
    const DrawStorage::Draw* newest = recent.empty() ? nullptr : &recent.front();
    const std::string newestId = newest ? std::to_string(newest->id) : "";
    Json first;
    first["ID"] = newestId;
    first["last12records"] = joinedResults(recent, ',');
    drawFields(first, newest);
    first["winamoiunt"] = state.unpaidWin;
    first["ServerTime"] = zone_.dateTime(now);
    first["playstatus"] = state.holdsOpenTicket ? 1 : 0;
    first["lastticketnuber"] = state.lastTicket;
    // DrawID names the last draw with a result, CURRENTDRAWID the one open for bets.
    first["DrawID"] = newestId;
    first["CURRENTDRAWID"] = std::to_string(open.id);
    first["CURRENTDRAWTIME"] = zone_.dateTime(open.closes);
    rows.push_back(std::move(first));
    // Starts at 1 because the newest draw is already in element 0. The rows stop at kShownResults,
    // while the joined text above covers all results fetched.
    for (std::size_t i = 1; i < recent.size() && i < kShownResults; ++i) {
        Json row;
        row["ID"] = std::to_string(recent[i].id);
        drawFields(row, &recent[i]);
        row["DrawID"] = std::to_string(recent[i].id);
        rows.push_back(std::move(row));
    }
    return style.list(kApiResult, std::move(rows));
}

// A refused retailer and a number that could not be issued look the same to the terminal: the
// empty list.
Reply ChipBoardEndpoints::ticketNumber(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const std::string retailer = request.query.value("username");
    if (!admitted(request, retailer)) return Reply::json(style.emptyList(kNumberKey));
    if (const auto number = issueTicketNumber(retailer)) {
        return Reply::json(style.list(kNumberKey, Json{{"Ticket_Number", *number}}));
    }
    return Reply::json(style.emptyList(kNumberKey));
}

// Admission comes first, then catching up, then parsing, then saving. Each failure returns before
// the save, so nothing is stored for it.
Reply ChipBoardEndpoints::saveTicket(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const std::string retailer = request.form.value("retailerid");
    const auto answer = [&](std::int64_t balance, bool saved) {
        return Reply::json(style.list(
            kApiResult, Json{{"Balance", balance}, {"Status", saved ? "True" : "False"}}));
    };
    // Balance 0 here is a placeholder, as a caller without a session is not told the real one.
    if (!admitted(request, retailer)) return answer(0, false);
    engine_.catchUp();
    const auto ticket = TicketForm::parse(request.form, game_, zone_);
    // An admitted retailer with an unreadable ticket does get its current balance, or 0 if storage
    // has none.
    if (!ticket) return answer(storage_.balance(retailer).value_or(0), false);
    const auto saved = save(*ticket);
    // Accepted includes a ticket that was already saved, so a terminal that resends it is told
    // "True" again.
    return answer(saved.balance, saved.accepted);
}

// Takes the retailer's win for the whole game, where claim() settles one ticket by number. With
// nothing to take the reply has the same fields, with Result false and WINAMOUNT 0.
Reply ChipBoardEndpoints::takeWin(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const std::string retailer = request.query.value("PlayerID");
    if (!admitted(request, retailer)) return Reply::json(style.emptyList(kTakeKey));
    engine_.catchUp();
    // `amount` is what the terminal shows; the stored win is what is paid.
    const auto credit = draws_.takeWin(game_.id, retailer);
    // Result is a JSON boolean here, unlike the "True" and "False" texts of the save and claim
    // replies.
    return Reply::json(style.list(
        kTakeKey,
        Json{{"Result", credit.amount > 0}, {"PlayerID", retailer}, {"WINAMOUNT", credit.amount}}));
}

// Status follows the amount credited: any claim that credits nothing reads "False", whatever the
// cause, and still carries the balance.
Reply ChipBoardEndpoints::claim(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const std::string retailer = request.query.value("username");
    if (!admitted(request, retailer)) return Reply::json(style.emptyList(kClaimKey));
    engine_.catchUp();
    const auto credit = draws_.claimTicket(game_.id, retailer, request.query.value("TICKETNUMBER"));
    return Reply::json(style.list(kClaimKey, Json{{"Status", credit.amount > 0 ? "True" : "False"},
                                                  {"BALANCE_POINTS", credit.balance}}));
}

// Storage decides whether the ticket may go, using the betting cutoff passed along, and its
// outcome is turned into the text shown.
Reply ChipBoardEndpoints::deleteLastTicket(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const std::string retailer = request.query.value("retailerid");
    if (!admitted(request, retailer)) return Reply::json(style.emptyList(kApiResult));
    engine_.catchUp();
    // The terminal sends the ticket number under `drawid`.
    const auto deletion = draws_.deleteLastTicket(game_.id, retailer, request.query.value("drawid"),
                                                  engine_.betCloseSeconds());
    return Reply::json(style.list(kApiResult, Json{{"Message", deleteMessage(deletion.outcome)},
                                                   {"Balance", deletion.balance}}));
}

// A date that cannot be read or failing storage gives the empty list.
Reply ChipBoardEndpoints::resultsByDate(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const auto day = drawsOfDay(request, request.query.value("DRAWDATE1"));
    if (!day) return Reply::json(style.emptyList(kApiResult));
    auto rows = Json::array();
    for (const auto& draw : *day) {
        const int cell = draw.result.value_or(0);
        // The cell is written in two forms: 7 becomes the game's prefix followed by "07" in the
        // result and plain "7" in the number. The narration is the cell's name; at() throws if the
        // result lies outside the game's cells.
        rows.push_back(dateRow(draw, std::string(game_.resultPrefix) + twoDigits(cell),
                               std::string(game_.cells.at(static_cast<std::size_t>(cell))),
                               std::to_string(cell)));
    }
    return Reply::json(style.list(kApiResult, std::move(rows)));
}

// The first matching state wins, so the order of the checks below is part of the answer.
Reply ChipBoardEndpoints::ticketDetails(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const std::string retailer = request.query.value("username");
    if (!admitted(request, retailer)) return Reply::json(style.emptyList(kDetailsKey));
    engine_.catchUp();
    const auto ticket = draws_.findTicket(game_.id, request.query.value("TICKETNUMBER"));
    const auto answer = [&](std::int64_t win, const char* status, const std::string& narration) {
        return Reply::json(style.list(
            kDetailsKey, Json{{"WINAMOUNT", win}, {"STATUS", status}, {"NARRATION", narration}}));
    };
    if (!ticket) return answer(0, "INVALID", "INVALID TICKET");
    // Ticket numbers are looked up across the game, so another retailer's ticket can be found; its
    // state and win are kept back.
    if (ticket->retailer != retailer) return answer(0, "INVALID", "INVALID COUNTER");
    // Tested before the result, or a ticket deleted ahead of its draw would read as pending.
    if (ticket->deleted) return answer(0, "DELETED", "DELETED");
    if (!ticket->result) return answer(0, "PENDING", "RESULT NOT DECLARED");
    // Tested before the win: a paid ticket keeps its win amount and would otherwise be announced
    // as a win still to collect.
    if (ticket->paidAt) {
        return answer(ticket->win, "CLAIMED",
                      "ALREADY CLAIMED," + std::to_string(ticket->win) + " points paid " +
                          zone_.dateTime(*ticket->paidAt));
    }
    if (ticket->win > 0) {
        // The narration carries the winning result, not the points: result 7 reads "YOU WIN,7".
        return answer(ticket->win, "WIN", "YOU WIN," + std::to_string(*ticket->result));
    }
    return answer(0, "LOSE", "YOU LOSE");
}

}  // namespace dd::backoffice
