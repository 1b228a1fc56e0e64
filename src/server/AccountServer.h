#pragma once

#include <optional>
#include <string>

#include "platform/Task.h"
#include "server/AccountRecords.h"
#include "server/GetRequest.h"
#include "server/ServerBases.h"
#include "server/ServerCall.h"

namespace dd {

// A report's date range as the reports screen's drop-downs show it: days and months as their
// captions, years as two digits after a fixed "20".
struct ReportDates {
    std::string fromDay;
    std::string fromMonth;
    std::string fromYear;
    std::string toDay;
    std::string toMonth;
    std::string toYear;
};

// The account calls: which server each goes to, how its request is built, which reply style
// and failure policy it has. The points lists, decisions and sending to the agent always go to
// the Card-16 game server, the transfer with PIN to the administration server, the change of
// password to `url` and the reports to `urlFour`. Acting on a reply is the caller's. The
// object must outlive the tasks it returns.
class AccountServer {
  public:
    AccountServer(ServerContext& context, const ServerBases& bases);

    Task<std::optional<recievePointsclassArray>> receivedList();
    Task<std::optional<sentPointsclassArray>> sentList();
    Task<std::optional<acceptRejectclassArray>> decide(int decision, std::string id);
    // Points go as typed; the receiver is the agent's id as shown.
    Task<std::optional<insertPointsclassArray>> sendToAgent(std::string toid, std::string points);
    Task<std::optional<setPointsclassArray>> transferWithPin(std::string toid, std::string points);
    // Carries passwords: its URL is never logged.
    Task<std::optional<passwordclassArray>> changePassword(std::string oldPassword,
                                                           std::string newPassword);
    Task<std::optional<cashSummaryclassArray>> cashSummary(const ReportDates& dates);
    Task<std::optional<ledgerclassArray>> summarizedLedger(const ReportDates& dates);
    // The retailer's tickets of the range as the Card-16 game server holds them.
    Task<std::optional<shiftTicketclassArray>> shiftTickets(const ReportDates& dates);

  private:
    GetRequest insertPoints(const std::string& base, const std::string& toid,
                            const std::string& points) const;
    const std::string& retailerId() const { return context_.state.login.logedId; }

    ServerContext& context_;
    const ServerBases& bases_;
};

}  // namespace dd
