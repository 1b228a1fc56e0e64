/*
 * Turns each game-server call into an HTTP request and gives the caller the row or reply it needs.
 * A call builds its URL from the base and its parameters, passes the request to `send`, and awaits
 * a record that is empty when the call failed or the body did not map. Enveloped lists map as they
 * arrive, while bare lists are wrapped under a key first, so both end up in records of the same
 * form. The draw-state calls also refresh the shared clock offset. The free functions at the end
 * interpret reply texts and numbers and use no shared state.
 */
#include "server/GameServer.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/NumberText.h"
#include "server/GetRequest.h"

namespace dd {
namespace {

// Seconds, set on the balance and draw-state requests; the other GET requests here keep the
// builder's 0.
constexpr double kStateTimeout = 4;

// Element 0 of a list reply, which is all most callers read.
template <typename Envelope, typename Row>
std::optional<Row> firstRow(std::optional<Envelope>& reply, std::vector<Row> Envelope::*rows) {
    // The emptiness test must come first, since `front()` on an empty vector is undefined. The row
    // is then moved out, so the reply must not be read afterwards.
    if (!reply || ((*reply).*rows).empty()) return std::nullopt;
    return std::move(((*reply).*rows).front());
}

// The retailer id comes from the form here, not from the login state as in the GET calls.
HttpRequest saveTicketRequest(std::string base, const SaveTicketForm& form) {
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = std::move(base) + "SaveTicket_advance10/";
    request.form = {{"drawtime", form.drawtime},     {"drawid", form.drawid},
                    {"retailerid", form.retailerid}, {"ticketnumber", form.ticketnumber},
                    {"totalqty", form.totalqty},     {"totalpoints", form.totalpoints},
                    {"number", form.number},         {"qty", form.qty},
                    {"point", form.point},           {"numbers1", form.numbers1},
                    {"setnames", form.setnames},     {"IMEIno", form.IMEIno}};
    return request;
}

}  // namespace

GameServer::GameServer(ServerContext& context, GameServerKind kind)
    : context_(context), kind_(kind) {}

GameServer::GameServer(ServerContext& context, GameServerKind kind, std::string fixedBase)
    : context_(context), kind_(kind), fixedBase_(std::move(fixedBase)) {}

// Decides two things: whether `send` wraps a bare list, and which record types `ticketNumber` and
// `sendTicket` map the reply onto.
bool GameServer::envelopes() const {
    return kind_ == GameServerKind::Card16 || kind_ == GameServerKind::HorseGame;
}

std::string GameServer::base() const {
    // A fixed base wins over the kind, so a change of the login state's bases does not affect such
    // an object.
    if (fixedBase_) return *fixedBase_;
    const LoginState& login = context_.state.login;
    return kind_ == GameServerKind::Lottery ? login.url : login.urlFour;
}

const std::string& GameServer::retailerId() const {
    return context_.state.login.logedId;
}

// `callServer` takes an empty key as "do not wrap". Callers can therefore name the list's key
// whatever the kind is, and enveloped replies still pass through untouched.
std::string GameServer::bareListKey(std::string key) const {
    return envelopes() ? std::string{} : std::move(key);
}

template <typename Record>
Task<std::optional<Record>> GameServer::send(HttpRequest request, FailurePolicy policy,
                                             std::string bareKey) {
    // `carriesSecret` stays false, so the URL of every request sent this way is logged. The task
    // refers to `context_`, which must therefore outlive it.
    return callServer<Record>(context_, ServerRequest{std::move(request)}, policy,
                              bareListKey(std::move(bareKey)));
}

Task<std::optional<balanceclass>> GameServer::balance() {
    auto request = GetRequest(base(), "GetSP_GET_POINT_BALANCE/?username=")
                       .value(retailerId())
                       .timeout(kStateTimeout)
                       .build();
    // On a bare-list server a body `[{...}]` becomes `{"api_result":[{...}]}` before mapping, so
    // one record type serves all kinds.
    auto reply = co_await send<balanceclassArray>(std::move(request),
                                                  FailurePolicy::ConnectionFallback, "api_result");
    co_return firstRow(reply, &balanceclassArray::api_result);
}

Task<std::optional<lastfiveObj>> GameServer::lastResults() {
    assert(envelopes() && "the five last results are the Card-16 and Horse Game call");
    auto request = GetRequest(base(), "Fun_sp_last5result_Mobile/?RETAILERID=")
                       .value(retailerId())
                       .timeout(kStateTimeout)
                       .build();
    auto reply = co_await send<lastfiveObj>(std::move(request), FailurePolicy::ConnectionFallback,
                                            "api_result");
    // An empty list ends the call here because the next line reads element 0.
    if (!reply || reply->api_result.empty()) co_return std::nullopt;
    // Noted before the reply is returned, so the caller already sees the new clock offset when it
    // resumes.
    noteServerTime(reply->api_result.front().ServerTime);
    co_return reply;
}

Task<std::optional<lastfiveObjFootball>> GameServer::lastResultFootball() {
    assert(kind_ == GameServerKind::FootballGame && "the Football Game's last result");
    auto request = GetRequest(base(), "Fun_sp_lastresult/?RETAILERID=")
                       .value(retailerId())
                       .timeout(kStateTimeout)
                       .build();
    // This server sends a bare list, so the key given here is the one `send` wraps it under, and
    // it must match the record's field name.
    auto reply = co_await send<lastfiveObjFootball>(
        std::move(request), FailurePolicy::ConnectionFallback, "api_result");
    if (!reply || reply->api_result.empty()) co_return std::nullopt;
    noteServerTime(reply->api_result.front().ServerTime);
    co_return reply;
}

Task<std::optional<lastfiveObjLottery>> GameServer::lastResultLottery() {
    assert(kind_ == GameServerKind::Lottery && "the lottery's last result");
    // The same path as the Football Game call, but the base is the login state's `url` and the
    // rows map onto the lottery's own record.
    auto request = GetRequest(base(), "Fun_sp_lastresult/?RETAILERID=")
                       .value(retailerId())
                       .timeout(kStateTimeout)
                       .build();
    auto reply = co_await send<lastfiveObjLottery>(std::move(request),
                                                   FailurePolicy::ConnectionFallback, "api_result");
    if (!reply || reply->api_result.empty()) co_return std::nullopt;
    noteServerTime(reply->api_result.front().ServerTime);
    co_return reply;
}

void GameServer::noteServerTime(const std::string& serverTime) {
    // Without a clock there is nothing to compare with, so the offset keeps its former value.
    if (!context_.clock) return;
    const auto server = DateTime::parse(serverTime);
    // A time that does not parse also leaves the last good offset in place instead of clearing it.
    if (!server) return;
    // The offset is server minus device: with the device at 10:00:00 and the server at 10:00:05 it
    // is 5.
    context_.state.clockOffsetSeconds =
        DateTime::secondsBetween(context_.clock->localNow(), *server);
}

// Both `username` and `usercode` carry the retailer id. No wrapping key is passed in either
// branch, because one form is already enveloped and the other is a plain object.
Task<std::optional<std::string>> GameServer::ticketNumber() {
    auto request = GetRequest(base(), "SaveTicket_Generatenew2/?username=")
                       .value(retailerId())
                       .piece("&usercode=")
                       .value(retailerId())
                       .build();
    if (envelopes()) {
        auto reply = co_await send<ticketNumarray>(std::move(request),
                                                   FailurePolicy::ConnectionFallback, {});
        if (!reply || reply->SaveTicket_Generatenew2_result.empty()) co_return std::nullopt;
        co_return std::move(reply->SaveTicket_Generatenew2_result.front().Ticket_Number);
    }
    auto reply =
        co_await send<ticketNumFootball>(std::move(request), FailurePolicy::ConnectionFallback, {});
    // Only a failed call or an unmappable body ends here. An object that lacks the number's key
    // still maps, and the caller then gets the field's default.
    if (!reply) co_return std::nullopt;
    co_return std::move(reply->TicketNumber);
}

// Deliberately not a coroutine: the form is read before this returns, and `sendTicket` owns its
// request by value, so the caller's form may go away while the task is still running.
Task<std::optional<resultInfo>> GameServer::saveTicket(const SaveTicketForm& form) {
    return sendTicket(saveTicketRequest(base(), form));
}

Task<std::optional<resultInfo>> GameServer::sendTicket(HttpRequest request) {
    // Both forms yield the same `resultInfo`: here it is row 0 of a list, below it is the whole
    // body.
    if (envelopes()) {
        auto reply =
            co_await send<resultsInfo>(std::move(request), FailurePolicy::ConnectionFallback, {});
        co_return firstRow(reply, &resultsInfo::api_result);
    }
    co_return co_await send<resultInfo>(std::move(request), FailurePolicy::ConnectionFallback, {});
}

// With the unchecked policy a transport failure neither opens the login screen nor reaches the
// caller, who learns only that the request has ended.
Task<> GameServer::take(float winnings) {
    auto request = GetRequest(base(), "gettakepoints?PlayerID=")
                       .value(retailerId())
                       .piece("&amount=")
                       .value(plainNumberText(winnings))
                       .build();
    // The reply is declared but never read: completing the request is what counts.
    co_await send<takeallTargetObj>(std::move(request), FailurePolicy::Unchecked, {});
}

// The number is taken by value so that the coroutine's frame owns it.
Task<std::optional<claimPoints>> GameServer::claimByTicket(std::string ticketNumber) {
    assert(envelopes() && "claiming by ticket is the Card-16 and Horse Game form");
    auto request = GetRequest(base(), "Get_ClaimDetails/?username=")
                       .value(retailerId())
                       .piece("&TICKETNUMBER=")
                       .value(ticketNumber)
                       .build();
    // Unchecked means that even a failed response's body is mapped. The result is empty unless
    // that body yields a row.
    auto reply = co_await send<claimpointsArray>(std::move(request), FailurePolicy::Unchecked, {});
    co_return firstRow(reply, &claimpointsArray::Get_ClaimDetails_Result);
}

Task<std::optional<claimPointsFootball>> GameServer::claimByWinnings(float winnings) {
    assert(!envelopes() && "claiming the winnings is the Football Game and lottery form");
    // Sends the amount and the retailer id, with no ticket number, unlike `claimByTicket`.
    auto request = GetRequest(base(), "Fun_sp_update_ticket/?winval=")
                       .value(plainNumberText(winnings))
                       .piece("&retailerid=")
                       .value(retailerId())
                       .build();
    auto reply = co_await send<claimpointsArrayFootball>(
        std::move(request), FailurePolicy::Unchecked, "Get_ClaimDetails_Result");
    co_return firstRow(reply, &claimpointsArrayFootball::Get_ClaimDetails_Result);
}

Task<std::optional<cancelBetclass>> GameServer::deleteLastTicket(std::string ticketNumber) {
    // The server takes the ticket number under the key `drawid`.
    auto request = GetRequest(base(), "Fun_delete_last_ticket/?retailerid=")
                       .value(retailerId())
                       .piece("&drawid=")
                       .value(ticketNumber)
                       .build();
    // Usable for every kind, as the key is dropped on enveloping servers. A transport failure is
    // logged and leaves the player on the same screen with an empty result.
    auto reply =
        co_await send<cancelbetarray>(std::move(request), FailurePolicy::LogOnly, "api_result");
    co_return firstRow(reply, &cancelbetarray::api_result);
}

Task<std::optional<resultsApi>> GameServer::resultsByDate(std::string year, std::string month,
                                                          std::string day) {
    // The fixed piece ends in the century, so `year` is its last two digits: "24", "01" and "05"
    // give `DRAWDATE1=2024-01-05`.
    auto request = GetRequest(base(), "Fun_GET_sp_searchresult_datewise?DRAWDATE1=20")
                       .value(year)
                       .piece("-")
                       .value(month)
                       .piece("-")
                       .value(day)
                       .build();
    // The reply is returned whole, so a day without draws (an empty list) stays distinct from a
    // failed call (an empty optional).
    co_return co_await send<resultsApi>(std::move(request), FailurePolicy::ConnectionFallback,
                                        "api_result");
}

Task<std::optional<scanclass>> GameServer::ticketDetails(std::string ticketNumber) {
    assert(envelopes() && "the Card-16 and Horse Game ticket details");
    auto request = GetRequest(base(), "Get_TICKETDETAILS?username=")
                       .value(retailerId())
                       .piece("&TICKETNUMBER=")
                       .value(ticketNumber)
                       .build();
    auto reply = co_await send<scanObj>(std::move(request), FailurePolicy::LogOnly, {});
    co_return firstRow(reply, &scanObj::Get_TICKETDETAILS_Result);
}

Task<std::optional<scanclassFootball>> GameServer::ticketDetailsFootball(std::string ticketNumber) {
    assert(!envelopes() && "the Football Game ticket details");
    // Here the ticket number comes first and the retailer id goes under `retailerid`, where the
    // enveloping servers use `username`.
    auto request = GetRequest(base(), "fun_get_ticketdetails?ticketnumber=")
                       .value(ticketNumber)
                       .piece("&retailerid=")
                       .value(retailerId())
                       .build();
    auto reply = co_await send<scanObjFootball>(std::move(request), FailurePolicy::LogOnly,
                                                "Get_TICKETDETAILS_Result");
    co_return firstRow(reply, &scanObjFootball::Get_TICKETDETAILS_Result);
}

// The comparison is case-sensitive, so an empty Status or "false" also counts as saved.
bool ticketSaved(const resultInfo& reply) {
    return reply.Status != "False";
}

float roundHalfToEven(float value) {
    // NaN and the infinities go back unchanged; infinity minus its own floor would be NaN.
    if (!std::isfinite(value)) return value;
    // Rounding down, not towards zero, keeps the fraction from going negative: -2.5 gives -3 and
    // 0.5.
    const float below = std::floor(value);
    // The fraction of a float is exact, so the halfway test is too.
    const float fraction = value - below;
    if (fraction < 0.5f) return below;
    if (fraction > 0.5f) return below + 1.f;
    // Exactly halfway, the even neighbour wins: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2,
    // because -3 is odd.
    return std::fmod(below, 2.f) == 0.f ? below : below + 1.f;
}

std::optional<int> parseWholeNumber(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // `from_chars` accepts a minus but no plus, so a leading plus is dropped: "+5" is 5. In "+-5"
    // it is kept, so the text is refused instead of being read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must use up the whole text: "12a" stops at the "a" and is refused. A number outside
    // the range of int sets `error` and is refused too.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::string withoutCommas(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    // Commas go wherever they stand, with no check of digit grouping; other characters keep their
    // order.
    for (char c : text) {
        if (c != ',') kept += c;
    }
    return kept;
}

std::optional<int> resultNumber(std::string_view text) {
    // The temporary string lives until the full expression ends, so the view passed on stays valid
    // during parsing. A text of commas alone becomes empty and gives no number.
    return parseWholeNumber(withoutCommas(text));
}

std::optional<int> winningIndex(std::string_view result) {
    // Six characters are needed for positions 4 and 5 to exist; `substr` would throw below four
    // and return too few at four or five.
    if (result.size() < 6) return std::nullopt;
    // For "abcd07" the two characters are "07", giving 7.
    return parseWholeNumber(result.substr(4, 2));
}

}  // namespace dd
