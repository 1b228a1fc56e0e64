/*
 * Answers the terminal's transfer calls by turning query text into storage calls and the outcomes
 * back into JSON. Each handler first has the guard admit the retailer named in the query, then
 * parses the remaining values, calls the storage, and wraps the answer in the style of the
 * requesting role. Refusals take the same reply shape as successes, with a message and a balance,
 * or are an empty list for the points lists. No state is kept between requests beyond the storage,
 * guard and time zone handed to the constructor.
 */
#include "backoffice/roles/TransferEndpoints.h"

#include <charconv>
#include <optional>

namespace dd::backoffice {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kTransfersKey = "get_POINT_LIST_CREDIT_DEBIT_Result";
// Shared by decide and send, so renaming it changes the replies of both calls.
constexpr const char* kInsertKey = "get_insert_points_Result";
// Passed to the storage as the limit, so a retailer with 130 transfers sees the newest 100.
constexpr std::size_t kListedTransfers = 100;
constexpr const char* kSuccess = "Operation Success";

// The switch has no default, which lets a compiler warn when a new outcome lacks a text; the empty
// string after it is reached only by a value outside the enum.
const char* sendMessage(AccountStorage::SendOutcome outcome) {
    using Outcome = AccountStorage::SendOutcome;
    switch (outcome) {
        case Outcome::Sent:
            return "Points Inserted";
        case Outcome::UnknownSender:
            return "Invalid Sender";
        case Outcome::UnknownReceiver:
            return "Invalid Receiver";
        case Outcome::InactiveReceiver:
            return "Receiver Inactive";
        case Outcome::SameRetailer:
            return "Cannot Send To Yourself";
        case Outcome::InvalidPoints:
            return "Invalid Points";
        case Outcome::InsufficientBalance:
            return "Insufficient Balance";
    }
    return "";
}

const char* decideMessage(AccountStorage::DecideOutcome outcome) {
    using Outcome = AccountStorage::DecideOutcome;
    switch (outcome) {
        case Outcome::Decided:
            return kSuccess;
        case Outcome::UnknownTransfer:
            return "Invalid Transfer";
        case Outcome::NotAllowed:
            return "Decision Not Allowed";
        case Outcome::AlreadyDecided:
            return "Transfer Already Decided";
    }
    return "";
}

// Compares the whole text, so "01", " 1" and an empty value all give nullopt. The codes repeat the
// header's kAccept, kReject and kCancel and must change together with them.
std::optional<AccountStorage::Decision> decisionOf(std::string_view code) {
    if (code == "1") return AccountStorage::Decision::Accept;
    if (code == "2") return AccountStorage::Decision::Reject;
    if (code == "3") return AccountStorage::Decision::Cancel;
    return std::nullopt;
}

// The number must fill the whole text: "12x" stops at the x and is refused, as are an empty text,
// a leading "+" and a value too large for 64 bits. "0" and "-3" parse but fail the positive check.
std::optional<std::int64_t> transferId(std::string_view text) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size() || id <= 0) return std::nullopt;
    return id;
}

Json sendRow(bool sent, const char* message, std::int64_t balance) {
    return Json{{"Status", sent}, {"Message", message}, {"Balance", balance}};
}

}  // namespace

TransferEndpoints::TransferEndpoints(Storage& storage, AccountGuard& guard, TimeZone zone)
    : storage_(storage), guard_(guard), zone_(zone) {}

void TransferEndpoints::install(Router& router) {
    using Method = Router::Method;
    // The stored handlers capture this, so the object must outlive the router's use of them.
    const auto bind = [this](Reply (TransferEndpoints::*handler)(const RoleRequest&)) {
        return [this, handler](const RoleRequest& request) { return (this->*handler)(request); };
    };
    router.add(Role::Id::Card16, Method::Get, "get_POINT_LIST_CREDIT_DEBIT",
               bind(&TransferEndpoints::pointsList));
    router.add(Role::Id::Card16, Method::Get, "Get_POINTS_ACCEPT_REJECT",
               bind(&TransferEndpoints::decide));
    router.add(Role::Id::Card16, Method::Get, "get_insert_points", bind(&TransferEndpoints::send));
    // The same handler serves both roles; the reply differs only through the style taken from the
    // request's role.
    router.add(Role::Id::Admin, Method::Get, "get_insert_points", bind(&TransferEndpoints::send));
}

Reply TransferEndpoints::pointsList(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const std::string retailer = request.query.value("userid");
    const std::string kind = request.query.value("TRANSTYPE");
    const bool received = kind == "credit";
    // A refused retailer and a TRANSTYPE other than exactly "credit" or "debit" get the same empty
    // list, before the storage is touched.
    if (!guard_.admit(request, retailer) || (!received && kind != "debit"))
        return Reply::json(style.emptyList(kTransfersKey));
    auto& accounts = storage_.accounts();
    const auto transfers = received ? accounts.transfersReceived(retailer, kListedTransfers)
                                    : accounts.transfersSent(retailer, kListedTransfers);
    auto rows = Json::array();
    for (const auto& transfer : transfers) {
        Json row;
        row["id"] = std::to_string(transfer.id);
        row["RCDT"] = zone_.dateTime(transfer.created);
        row["memberid"] = transfer.sender;
        row["memberid1"] = transfer.receiver;
        // The terminal reads the received amount as a number and the sent one as text.
        if (received) {
            row["POINTSALLOTTED"] = transfer.points;
        } else {
            row["POINTSALLOTTED"] = std::to_string(transfer.points);
        }
        row["Status"] = AccountStorage::statusText(transfer.status);
        row["Message"] = "";
        rows.push_back(std::move(row));
    }
    // Only the received list gets a placeholder row; an empty sent list goes out with no rows. The
    // 0 stays a number, as in real received rows.
    if (rows.empty() && received) {
        rows.push_back(Json{{"id", ""},
                            {"RCDT", ""},
                            {"memberid", ""},
                            {"memberid1", ""},
                            {"POINTSALLOTTED", 0},
                            {"Status", ""},
                            {"Message", "No Record Found"}});
    }
    return Reply::json(style.list(kTransfersKey, std::move(rows)));
}

Reply TransferEndpoints::decide(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const std::string retailer = request.query.value("USERNAME");
    const auto answer = [&](const char* result, std::int64_t balance) {
        return Reply::json(
            style.list(kInsertKey, Json{{"SPRESULT", result}, {"BALANCE", balance}}));
    };
    if (!guard_.admit(request, retailer)) return answer("Session Expired", 0);
    // Read before the remaining values are parsed, so that the refusals below can still show the
    // current balance.
    const std::int64_t balance = storage_.balance(retailer).value_or(0);
    const auto decision = decisionOf(request.query.value("ACCEPT_REJECTID"));
    if (!decision) return answer("Invalid Decision", balance);
    const auto id = transferId(request.query.value("ID"));
    // A malformed id is answered like a transfer that does not exist, without asking the storage.
    if (!id) return answer(decideMessage(AccountStorage::DecideOutcome::UnknownTransfer), balance);
    const auto decided = storage_.accounts().decideTransfer(*id, retailer, *decision);
    // Uses the balance returned with the decision, since the one read above predates any credit or
    // refund.
    return answer(decideMessage(decided.outcome), decided.balance);
}

Reply TransferEndpoints::send(const RoleRequest& request) {
    const ReplyStyle& style = request.role.style();
    const std::string sender = request.query.value("fromid");
    const auto answer = [&](bool sent, const char* message, std::int64_t balance) {
        return Reply::json(style.list(kInsertKey, sendRow(sent, message, balance)));
    };
    if (!guard_.admit(request, sender)) return answer(false, "Session Expired", 0);
    const auto points = AccountGuard::parsePoints(request.query.value("points"));
    if (!points) {
        // The storage's send is not called here, so the balance has to be read separately.
        return answer(false, sendMessage(AccountStorage::SendOutcome::InvalidPoints),
                      storage_.balance(sender).value_or(0));
    }
    const auto sent =
        storage_.accounts().sendTransfer(sender, request.query.value("toid"), *points);
    return answer(sent.outcome == AccountStorage::SendOutcome::Sent, sendMessage(sent.outcome),
                  sent.balance);
}

}  // namespace dd::backoffice
