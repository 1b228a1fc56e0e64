#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "server/AccountRecords.h"

namespace dd {

// The shift reconciliation: the tickets this terminal recorded in a range of days (its ticket
// documents, named after ticket number, draw time and total, with their deleted state) beside
// the tickets the back office holds, with every difference marked. The terminal knows no wins;
// those come from the back office alone.
class ShiftCheck {
  public:
    struct TerminalTicket {
        std::string number;
        std::string game;
        std::string drawTime;
        float stake = 0.f;
        bool deleted = false;
    };

    struct Row {
        std::string number;
        std::string game;
        std::string draw;
        std::string terminalStake;
        std::string officeStake;
        std::string win;
        std::string paid;
        std::string deleted;
        // Empty when both sides agree.
        std::string mark;
    };

    struct Result {
        std::vector<Row> rows;
        float terminalTotal = 0.f;
        float officeTotal = 0.f;
        int differences = 0;
    };

    // The documents of every game folder under `privateStorage` written on a local day from
    // `from` to `to` (dates only); `utcOffset` turns file times into local ones.
    static std::vector<TerminalTicket> terminalTickets(const std::filesystem::path& privateStorage,
                                                       const DateTime& from, const DateTime& to,
                                                       std::chrono::seconds utcOffset);
    // One ticket read from its document's name; empty for a file that names no ticket.
    static std::optional<TerminalTicket> fromFileName(const std::string& game,
                                                      const std::string& fileName);
    // Both sides by ticket number: the terminal's in file order, then those only the back
    // office holds. Totals leave deleted tickets out.
    static Result compare(const std::vector<TerminalTicket>& terminal,
                          const std::vector<shiftTicketclass>& office);
};

}  // namespace dd
