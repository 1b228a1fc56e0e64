/*
 * Turns a sign-in query into a service call and its outcome into a single reply row. The outcome
 * starts as a refusal and is replaced only if the service is asked, so one path shapes every
 * answer. The cookie is added last, from the token the service returned.
 */
#include "backoffice/roles/SignInEndpoints.h"

#include "backoffice/roles/SessionCookie.h"

namespace dd::backoffice {

SignInEndpoints::SignInEndpoints(SignInService& service, std::string appVersion, bool secureCookie)
    : service_(service), appVersion_(std::move(appVersion)), secureCookie_(secureCookie) {}

void SignInEndpoints::install(Router& router) {
    router.add(Role::Id::Card16, Router::Method::Get, "LoginClient",
               [this](const RoleRequest& request) { return loginClient(request); });
}

Reply SignInEndpoints::loginClient(const RoleRequest& request) {
    const std::string retailer = request.query.value("username");
    const std::string password = request.query.value("password");
    SignInService::Outcome outcome;
    // An empty id or password, or a failed database, skips the service. The default outcome then
    // answers as for a wrong password, and no attempt is counted by the limiter.
    if (!retailer.empty() && !password.empty() && !request.storageFailed) {
        // The attempt holds views, so the texts behind them must last until signIn returns.
        outcome = service_.signIn({retailer, password, request.query.value("IMEIno"),
                                   request.query.value("mobiledesc"), request.clientAddress});
    }
    const bool accepted = outcome.verdict == SignInService::Verdict::Accepted;
    nlohmann::ordered_json row;
    row["Status"] = accepted;
    row["BALANCE_POINTS"] = accepted ? outcome.balance : 0;
    // Transfers arrive with the account calls; until then nothing was received or sent.
    row["recievedPoints"] = 0;
    row["sentPoints"] = 0;
    row["parentid"] = accepted ? outcome.retailer.agent : "";
    row["Message"] = SignInService::message(outcome.verdict);
    row["ISACTIVE"] = accepted ? "1" : "0";
    row["AgentID"] = accepted ? outcome.retailer.agent : "";
    row["version"] = accepted ? appVersion_ : "";
    row["CustomerName"] = accepted ? outcome.retailer.id : "";
    row["CustomerID"] = accepted ? outcome.retailer.id : "";
    Reply reply = Reply::json(request.role.style().list("LoginClient_Result", std::move(row)));
    // The cookie is named after the stored id, the same id the session was opened under, rather
    // than the text typed in the query.
    if (accepted) {
        reply.headers.emplace_back(
            "Set-Cookie",
            SessionCookie::setCookie(outcome.retailer.id, outcome.sessionToken, secureCookie_));
    }
    return reply;
}

}  // namespace dd::backoffice
