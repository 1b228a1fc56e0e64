#pragma once

#include "backoffice/core/Clock.h"
#include "backoffice/storage/DrawStorage.h"
#include "backoffice/storage/GroupCommit.h"
#include "backoffice/storage/SqlConnectionPool.h"

namespace dd::backoffice {

// Draws, tickets and settlement in the storage's database, on the connections of the storage
// that owns it (and has migrated it). Sales, takes, claims and deletions go through one group
// commit. Record times come from the clock it is given.
class SqlDrawStorage final : public DrawStorage {
  public:
    SqlDrawStorage(SqlConnectionPool& pool, const Clock& clock);

    void ensurePayouts(std::string_view game, std::span<const std::int64_t> table) override;
    std::vector<std::int64_t> payouts(std::string_view game) override;
    bool setPayout(std::string_view game, int cell, std::int64_t multiplier) override;

    Draw openDraw(std::string_view game, std::int64_t closes) override;
    std::vector<Draw> dueDraws(std::string_view game, std::int64_t now) override;
    std::optional<Closed> closeDraw(const Closing& closing) override;
    std::vector<Draw> recentResults(std::string_view game, std::size_t limit) override;
    std::vector<Draw> resultsBetween(std::string_view game, std::int64_t from,
                                     std::int64_t to) override;
    void setTestResult(std::string_view game, int cell) override;
    void setTestValues(std::string_view game, std::span<const int> values) override;

    bool issueTicketNumber(std::string_view game, std::string_view retailer,
                           std::string_view number) override;
    Saved saveTicket(const NewTicket& ticket, std::int64_t betCloseSeconds) override;
    RetailerState retailerState(std::string_view game, std::string_view retailer,
                                std::int64_t openDraw) override;
    Credit takeWin(std::string_view game, std::string_view retailer) override;
    Credit claimTicket(std::string_view game, std::string_view retailer,
                       std::string_view number) override;
    Deletion deleteLastTicket(std::string_view game, std::string_view retailer,
                              std::string_view number, std::int64_t betCloseSeconds) override;
    std::optional<Ticket> findTicket(std::string_view game, std::string_view number) override;
    std::vector<Ticket> retailerTickets(std::string_view retailer,
                                        std::optional<std::string_view> game) override;
    void onCommit(CommitListener listener) override { commits_.onCommit(std::move(listener)); }

  private:
    std::int64_t nowSeconds() const;
    // Runs body in the next group commit and returns what it returned once that is durable.
    template <class Result, class Body>
    Result inBatch(const Body& body) {
        Result result{};
        commits_.run([&](SqlConnection& connection) { result = body(connection); });
        return result;
    }

    SqlConnectionPool& pool_;
    const Clock& clock_;
    GroupCommit commits_;
};

}  // namespace dd::backoffice
