/*
 * Holds what the draw games' servers share: admission, a snapshot of the draw and retailer state,
 * ticket numbers, saving and a few complete replies. A derived class supplies resultText() and
 * uses these pieces in its handlers. The last-result replies are built from one DrawState, so
 * their fields agree on which draw is open. Calls that pay or list a day's draws have the engine
 * catch up before they read storage.
 */
#include "backoffice/roles/DrawEndpoints.h"

#include <cstdio>

namespace dd::backoffice {
namespace {

constexpr std::size_t kResultsInRecord = 12;
// The terminal takes the open draw to close this long after element 0's `drawtimeFULL`.
constexpr std::int64_t kTerminalPeriod = 300;
constexpr const char* kDrawApiResult = "api_result";
constexpr const char* kDrawClaimKey = "Get_ClaimDetails_Result";

}  // namespace

DrawEndpoints::DrawEndpoints(const GameDefinition& game, DrawEngine& engine, Storage& storage,
                             SessionGuard& guard, TimeZone zone)
    : game_(game),
      engine_(engine),
      storage_(storage),
      draws_(storage.draws()),
      guard_(guard),
      zone_(zone) {}

// Reduces the guard's verdict to yes or no; handlers that need nothing else from the session use
// this.
bool DrawEndpoints::admitted(const RoleRequest& request, std::string_view retailer) {
    return guard_.admit(retailer, request).has_value();
}

// Compares everything a last-result reply is built from. The clock is part of it, so two states
// taken in different seconds differ even if no draw or ticket changed. A member added to DrawState
// and shown in a reply belongs here too.
bool DrawEndpoints::DrawState::operator==(const DrawState& other) const {
    const auto& a = retailer;
    const auto& b = other.retailer;
    return open.id == other.open.id && open.closes == other.open.closes && now == other.now &&
           a.holdsOpenTicket == b.holdsOpenTicket && a.openTickets == b.openTickets &&
           a.lastTicket == b.lastTicket && a.unpaidWin == b.unpaidWin && recent == other.recent;
}

// The open draw is fetched first because the retailer's state is asked for relative to its id.
DrawEndpoints::DrawState DrawEndpoints::drawState(std::string_view retailer) {
    DrawState state;
    state.open = engine_.openDraw(game_.id);
    state.now = engine_.nowSeconds();
    state.retailer = draws_.retailerState(game_.id, retailer, state.open.id);
    state.recent = draws_.sharedRecentResults(game_.id, kResultsInRecord);
    return state;
}

// Keeps the order of the list and puts the separator between results: 4, 11 and 2 give "4,11,2".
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
    return draws_.newTicketNumber(game_.id, retailer);
}

// Nullopt means the date was unreadable or storage is failing; a day without draws is an empty
// list instead.
std::optional<std::vector<DrawStorage::Draw>> DrawEndpoints::drawsOfDay(const RoleRequest& request,
                                                                        std::string_view date) {
    const auto start = zone_.dayStart(date);
    if (!start || request.storageFailed) return std::nullopt;
    engine_.catchUp();
    // The end is the next local midnight converted back, not the start plus 24 hours, so a day
    // that a clock change makes shorter or longer still ends where the next begins.
    const std::int64_t end = zone_.fromLocal(TimeZone::nextLocalMidnight(zone_.toLocal(*start)));
    return draws_.resultsBetween(game_.id, *start, end);
}

// Fills the columns common to the games; the three texts that depend on the game come from the
// caller.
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

// Pads to at least two digits and does not cut longer values: 7 gives "07" and 123 gives "123".
std::string DrawEndpoints::twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// withClockTimes adds the twelve-hour drawtime1 field to the rows; without it the key is absent,
// not empty.
Reply DrawEndpoints::bareLastResult(const RoleRequest& request, bool withClockTimes) {
    const ReplyStyle& style = request.role.style();
    const std::string retailer = request.query.value("RETAILERID");
    if (!admitted(request, retailer)) return Reply::json(style.emptyList(kDrawApiResult));
    return lastResultReply(retailer, [&](const DrawState& drawn) {
        return bareLastResultJson(style, drawn, withClockTimes);
    });
}

DrawEndpoints::Json DrawEndpoints::bareLastResultJson(const ReplyStyle& style,
                                                      const DrawState& drawn,
                                                      bool withClockTimes) const {
    const auto& [open, now, state, results] = drawn;
    const auto& recent = *results;
    const auto drawFields = [&](Json& row, const DrawStorage::Draw* draw) {
        row["ID"] = draw ? std::to_string(draw->id) : "";
        // Left out for a missing draw, unlike the other keys, which is why the first row sets rcdt
        // itself before calling this.
        if (draw) row["rcdt"] = zone_.date(draw->closes);
        row["result"] = draw ? resultText(*draw) : "";
        row["drawtime"] = draw ? zone_.hourMinute(draw->closes) : "";
        if (withClockTimes) row["drawtime1"] = draw ? zone_.clock12(draw->closes) : "";
    };
    auto rows = Json::array();
    const DrawStorage::Draw* newest = recent.empty() ? nullptr : &recent.front();
    Json first;
    first["ID"] = newest ? std::to_string(newest->id) : "";
    first["last12records"] = joinedResults(recent, ';');
    first["rcdt"] = newest ? zone_.date(newest->closes) : "";
    drawFields(first, newest);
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
    // The newest draw is element 0 already. In these rows drawtimeFULL is the draw's own closing
    // time, without the shift applied above.
    for (std::size_t i = 1; i < recent.size() && i < kShownResults; ++i) {
        const DrawStorage::Draw& draw = recent[i];
        Json row;
        drawFields(row, &draw);
        row["drawtimeFULL"] = zone_.dateTime(draw.closes);
        row["DrawID"] = std::to_string(draw.id);
        rows.push_back(std::move(row));
    }
    return style.list(kDrawApiResult, std::move(rows));
}

// A refused retailer and a number that could not be issued both fall through to the empty number
// at the end.
Reply DrawEndpoints::plainTicketNumber(const RoleRequest& request) {
    const std::string retailer = request.query.value("username");
    if (admitted(request, retailer)) {
        if (const auto number = issueTicketNumber(retailer)) {
            return Reply::json(Json{{"TicketNumber", *number}});
        }
    }
    // An empty number cannot be saved, so the terminal's save that follows is refused.
    return Reply::json(Json{{"TicketNumber", ""}});
}

// Pays the retailer's stored wins for this game and reports the balance afterwards. With nothing
// to pay the Status is "False" and the balance is still given.
Reply DrawEndpoints::claimWinnings(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const std::string retailer = request.query.value("retailerid");
    if (!admitted(request, retailer)) return Reply::json(style.emptyList(kDrawClaimKey));
    engine_.catchUp();
    // `winval` is what the terminal shows; the stored wins are what is paid.
    const auto credit = draws_.takeWin(game_.id, retailer);
    return Reply::json(style.list(
        kDrawClaimKey,
        Json{{"Status", credit.amount > 0 ? "True" : "False"}, {"Balance", credit.balance}}));
}

// The outcome is counted before it is reduced to yes or no, so refused saves reach the metrics as
// well. An engine without metrics returns null and the count is skipped.
DrawEndpoints::SaveAnswer DrawEndpoints::save(const DrawStorage::NewTicket& ticket) {
    const auto saved = draws_.saveTicket(ticket, engine_.betCloseSeconds());
    if (Metrics* metrics = engine_.metrics()) metrics->ticketSaved(game_.id, saved.outcome);
    // A repeated ticket counts as accepted, so a terminal that lost the first answer and sends
    // again is not told that its saved ticket failed.
    return {saved.outcome == DrawStorage::SaveOutcome::Saved ||
                saved.outcome == DrawStorage::SaveOutcome::Repeated,
            saved.balance};
}

}  // namespace dd::backoffice
