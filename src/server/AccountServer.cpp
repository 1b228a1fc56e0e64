/*
 * Builds the account requests and awaits their typed replies. Each call starts a GetRequest from a
 * server base and a path that ends at an equals sign, then alternates value for the changing text
 * with piece for the fixed text. The finished request goes to callServer together with the reply
 * record, a failure policy and, for some calls, the reply's key. The retailer id and the login
 * URLs are read from context_ when a call runs, so the login state must be filled before then.
 */
#include "server/AccountServer.h"

#include "server/GetRequest.h"

namespace dd {
namespace {

// Continues a request that already ends in "&d1=", since the bare day is added first. The range 5,
// 3, 24 to 7, 3, 24 adds 5&m1=3&y1=2024&d2=7&m2=3&y2=2024. The century is fixed text, so a year
// given as 2024 would come out as 202024.
GetRequest withDates(GetRequest request, const ReportDates& dates) {
    request.value(dates.fromDay)
        .piece("&m1=")
        .value(dates.fromMonth)
        .piece("&y1=20")
        .value(dates.fromYear)
        .piece("&d2=")
        .value(dates.toDay)
        .piece("&m2=")
        .value(dates.toMonth)
        .piece("&y2=20")
        .value(dates.toYear);
    return request;
}

// The false marks the request as not secret. A URL that carries a password needs true instead, as
// in changePassword.
ServerRequest plain(const GetRequest& request) {
    return ServerRequest{request.build(), false};
}

}  // namespace

// Both arguments are kept as references, so the context and the bases must outlive this object.
AccountServer::AccountServer(ServerContext& context, const ServerBases& bases)
    : context_(context), bases_(bases) {}

// Differs from sentList in the TRANSTYPE value and the row type, which must change together:
// credit rows carry a numeric amount, debit rows a textual one.
Task<std::optional<recievePointsclassArray>> AccountServer::receivedList() {
    GetRequest request(bases_.card16, "get_POINT_LIST_CREDIT_DEBIT?userid=");
    request.value(retailerId()).piece("&TRANSTYPE=credit");
    co_return co_await callServer<recievePointsclassArray>(context_, plain(request),
                                                           FailurePolicy::SilentFallback);
}

Task<std::optional<sentPointsclassArray>> AccountServer::sentList() {
    GetRequest request(bases_.card16, "get_POINT_LIST_CREDIT_DEBIT?userid=");
    request.value(retailerId()).piece("&TRANSTYPE=debit");
    co_return co_await callServer<sentPointsclassArray>(context_, plain(request),
                                                        FailurePolicy::SilentFallback);
}

// The decision goes out as decimal text, so 1 becomes "1", with no range check here. The id is
// taken by value so that the coroutine frame owns its own copy.
Task<std::optional<acceptRejectclassArray>> AccountServer::decide(int decision, std::string id) {
    GetRequest request(bases_.card16, "Get_POINTS_ACCEPT_REJECT?ACCEPT_REJECTID=");
    request.value(std::to_string(decision))
        .piece("&USERNAME=")
        .value(retailerId())
        .piece("&ID=")
        .value(id);
    co_return co_await callServer<acceptRejectclassArray>(context_, plain(request),
                                                          FailurePolicy::SilentFallback);
}

// Shared by sendToAgent and transferWithPin, which supply different bases. The points stay text
// throughout, so nothing here checks that they are a number.
GetRequest AccountServer::insertPoints(const std::string& base, const std::string& toid,
                                       const std::string& points) const {
    GetRequest request(base, "get_insert_points?fromid=");
    request.value(retailerId()).piece("&toid=").value(toid).piece("&points=").value(points);
    return request;
}

Task<std::optional<insertPointsclassArray>> AccountServer::sendToAgent(std::string toid,
                                                                       std::string points) {
    co_return co_await callServer<insertPointsclassArray>(
        context_, plain(insertPoints(bases_.card16, toid, points)), FailurePolicy::Unchecked);
}

Task<std::optional<setPointsclassArray>> AccountServer::transferWithPin(std::string toid,
                                                                        std::string points) {
    co_return co_await callServer<setPointsclassArray>(
        context_, plain(insertPoints(bases_.admin, toid, points)), FailurePolicy::Unchecked,
        "SetUser_SetPoint_Result");
}

Task<std::optional<passwordclassArray>> AccountServer::changePassword(std::string oldPassword,
                                                                      std::string newPassword) {
    GetRequest request(context_.state.login.url, "Fun_Change_Password/?retailerid=");
    request.value(retailerId())
        .piece("&oldpassword=")
        .value(oldPassword)
        .piece("&newpassword=")
        .value(newPassword);
    // A named request: GCC 12 frees a braced temporary twice across the suspension.
    ServerRequest secret{request.build(), true};
    // The move hands the URL over, so secret must not be read after this call.
    co_return co_await callServer<passwordclassArray>(context_, std::move(secret),
                                                      FailurePolicy::Unchecked, "Items");
}

// A coroutine keeps only the reference to dates, so the caller's object must live until the
// request has been built.
Task<std::optional<cashSummaryclassArray>> AccountServer::cashSummary(const ReportDates& dates) {
    GetRequest request(context_.state.login.urlFour, "Fun_GET_SP_CASHSUMMARY_FROMTO?RETAILERID=");
    request.value(retailerId()).piece("&d1=");
    co_return co_await callServer<cashSummaryclassArray>(
        context_, plain(withDates(std::move(request), dates)), FailurePolicy::LogOnly,
        "Fun_GET_SP_CASHSUMMARY_FROMTO_Result");
}

Task<std::optional<ledgerclassArray>> AccountServer::summarizedLedger(const ReportDates& dates) {
    GetRequest request(context_.state.login.urlFour, "Fun_GET_SP_summarized_ledger?RETAILERID=");
    request.value(retailerId()).piece("&d1=");
    co_return co_await callServer<ledgerclassArray>(
        context_, plain(withDates(std::move(request), dates)), FailurePolicy::LogOnly,
        "Fun_GET_SP_summarized_ledger_Result");
}

// Goes to card16, unlike the other two dated reports, and passes no reply key to callServer.
Task<std::optional<shiftTicketclassArray>> AccountServer::shiftTickets(const ReportDates& dates) {
    GetRequest request(bases_.card16, "Fun_GET_shift_tickets?RETAILERID=");
    request.value(retailerId()).piece("&d1=");
    co_return co_await callServer<shiftTicketclassArray>(
        context_, plain(withDates(std::move(request), dates)), FailurePolicy::LogOnly);
}

}  // namespace dd
