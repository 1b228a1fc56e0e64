#pragma once

#include "backoffice/cache/ReadCache.h"
#include "backoffice/core/Clock.h"
#include "backoffice/storage/DrawStorage.h"
#include "backoffice/storage/GroupCommit.h"
#include "backoffice/storage/SqlConnectionPool.h"
#include "backoffice/storage/SqlTicketNumbers.h"

namespace dd::backoffice {

// Draws, tickets and settlement in the storage's database, on the connections of the storage
// that owns it (and has migrated it). Sales, takes, claims and deletions go through one group
// commit. Record times come from the clock it is given. Given a watch on the database's commits,
// the retailers' draw state and the recent results are read from memory until a commit
// changes the retailer's sales or the game's draws.
class SqlDrawStorage final : public DrawStorage {
  public:
    // `storedSale`: the schema judges and writes a sale in one statement of its own
    // (SqlSchema::storedSale). `jsonMembers`: SqlSchema::jsonMembers.
    SqlDrawStorage(SqlConnectionPool& pool, const Clock& clock, const ChangeClock& changes,
                   CommitWatch* commits, bool storedSale, std::string_view jsonMembers);

    void ensurePayouts(std::string_view game, std::span<const std::int64_t> table) override;
    std::vector<std::int64_t> payouts(std::string_view game) override;
    bool setPayout(std::string_view game, int cell, std::int64_t multiplier) override;

    Draw openDraw(std::string_view game, std::int64_t closes) override;
    std::vector<Draw> dueDraws(std::string_view game, std::int64_t now) override;
    std::optional<Closed> closeDraw(const Closing& closing) override;
    std::shared_ptr<const std::vector<Draw>> sharedRecentResults(std::string_view game,
                                                                 std::size_t limit) override;
    std::vector<Draw> resultsBetween(std::string_view game, std::int64_t from,
                                     std::int64_t to) override;
    void setTestResult(std::string_view game, int cell) override;
    void setTestValues(std::string_view game, std::span<const int> values) override;

    std::optional<std::string> newTicketNumber(std::string_view game,
                                               std::string_view retailer) override;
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
    std::vector<Ticket> retailerTicketsClosing(std::string_view retailer, std::int64_t from,
                                               std::int64_t to) override;
    void onCommit(CommitListener listener) override { commits_.onCommit(std::move(listener)); }
    // Once the schema is up to date, before any number is issued or saved.
    void readTicketNumberKey(SqlConnection& connection) { numbers_.readKey(connection); }

  private:
    // A retailer's state as read for one open draw: it holds until the next commit or draw.
    struct StateOnDraw {
        std::int64_t openDraw = 0;
        RetailerState state;
    };

    std::int64_t nowSeconds() const;
    Saved saveByStoredSale(const NewTicket& ticket, bool carriesIssue,
                           std::int64_t betCloseSeconds);
    RetailerState readRetailerState(std::string_view game, std::string_view retailer,
                                    std::int64_t openDraw);
    // Runs body, which writes only the retailer's records, in the next group commit and
    // returns what it returned once that is durable.
    template <class Result, class Body>
    Result inBatch(std::string_view retailer, const Body& body) {
        Result result{};
        commits_.run(retailer, [&](SqlConnection& connection) { result = body(connection); });
        return result;
    }

    SqlConnectionPool& pool_;
    const Clock& clock_;
    const bool storedSale_;
    // Writes a draw's wins, given as a JSON object of ticket number to win.
    const std::string winsUpdate_;
    SqlTicketNumbers numbers_;
    GroupCommit commits_;
    ReadCache<StateOnDraw> retailerStates_;
    ReadCache<std::shared_ptr<const std::vector<Draw>>> recentResults_;
};

}  // namespace dd::backoffice
