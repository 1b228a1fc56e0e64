#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "backoffice/storage/SqlConnection.h"

namespace dd::backoffice {

// Recomputes what the records must agree on, from the rows themselves and the games' rules,
// without the storage classes that wrote them: every balance from its ledger, every ticket's
// stake from its bets and its ledger entries, every retailer's kept last tickets from the order
// their tickets were sold in, every settled win from its draw's result and the
// payout table. Lists each disagreement on its stream; what to do about one is the operator's.
class Verifier {
  public:
    struct Summary {
        std::int64_t retailers = 0;
        std::int64_t tickets = 0;
        std::int64_t draws = 0;
        std::int64_t disagreements = 0;
    };

    Verifier(SqlConnection& connection, std::ostream& out);

    // In one read snapshot, so that a running server's writes do not show as disagreements.
    Summary run();

  private:
    void balances();
    void tickets();
    void lastTickets();
    void settlements();
    void disagree(const std::string& what);

    SqlConnection& connection_;
    std::ostream& out_;
    Summary summary_;
};

}  // namespace dd::backoffice
