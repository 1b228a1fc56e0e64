#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dd::backoffice {

// The records of draws, tickets and their settlement, behind one interface like the rest of
// the storage. Each operation is one transaction: a ticket is stored together with its stake,
// a draw's result together with every ticket's winnings, a win's credit together with its
// ticket's paid mark. Times are Unix seconds; cells are board indices. Which retailer may ask
// is the caller's to check; what belongs to whom is checked here, inside the transaction.
class DrawStorage {
  public:
    struct Draw {
        std::int64_t id = 0;
        std::string game;
        std::int64_t closes = 0;
        std::optional<int> result;
        // Every value drawn (one per set in a lottery edition); {result} for a one-cell game.
        std::vector<int> values;
    };

    // Points won by one stored bet (cell, amount) on the drawn values, given the payout table.
    using WinRule =
        std::function<std::int64_t(int cell, std::int64_t amount, std::span<const int> drawn,
                                   std::span<const std::int64_t> payouts)>;

    struct Closing {
        std::int64_t draw = 0;
        // Used unless a stored test result is honoured.
        int randomResult = 0;
        bool honourTestResult = false;
        // Games drawing several values: all of them (randomResult is then the first). A stored
        // test result is used only when it has as many values, each below valueRange.
        std::vector<int> randomValues;
        int valueRange = 0;
        // Empty: a bet wins amount × its cell's multiplier when its cell is the result.
        WinRule winRule;
    };

    enum class TestResult { None, Used, Discarded };

    struct Closed {
        int result = 0;
        std::vector<int> values;
        TestResult testResult = TestResult::None;
        std::int64_t ticketsSettled = 0;
        // Live tickets whose bets could not be read (a damaged record): left unsettled, with
        // no win, for the operator to see to, while the draw closes and the others settle.
        std::vector<std::string> unreadable;
    };

    struct NewTicket {
        std::string game;
        std::string number;
        std::string retailer;
        std::string device;
        std::int64_t draw = 0;
        // The closing time the terminal sent; must be the draw's.
        std::int64_t drawCloses = 0;
        // (cell, amount) with amounts above 0, in cell order.
        std::vector<std::pair<int, std::int64_t>> bets;
        std::int64_t stake = 0;
    };

    enum class SaveOutcome {
        Saved,
        // The same ticket again (a retry): stored and debited once.
        Repeated,
        // The same ticket again, but it has been deleted since: refused.
        Deleted,
        UnknownRetailer,
        NumberNotIssued,
        NumberUsed,
        DrawNotOpen,
        BettingClosed,
        InsufficientBalance,
    };

    struct Saved {
        SaveOutcome outcome = SaveOutcome::UnknownRetailer;
        std::int64_t balance = 0;
    };

    struct RetailerState {
        bool holdsOpenTicket = false;
        std::int64_t openTickets = 0;
        std::string lastTicket;
        // Unpaid winnings on the retailer's last drawn draw.
        std::int64_t unpaidWin = 0;
    };

    struct Credit {
        std::int64_t amount = 0;
        std::int64_t balance = 0;
    };

    enum class DeleteOutcome {
        Deleted,
        UnknownTicket,
        NotLastTicket,
        AlreadyDeleted,
        BettingClosed
    };

    struct Deletion {
        DeleteOutcome outcome = DeleteOutcome::UnknownTicket;
        std::int64_t balance = 0;
    };

    struct Ticket {
        std::string number;
        std::string game;
        std::string retailer;
        std::int64_t draw = 0;
        std::int64_t drawCloses = 0;
        std::int64_t stake = 0;
        std::optional<int> result;
        std::int64_t win = 0;
        bool deleted = false;
        std::optional<std::int64_t> paidAt;
        // (cell, amount), in cell order.
        std::vector<std::pair<int, std::int64_t>> bets;
    };

    virtual ~DrawStorage() = default;

    // Stores the game's payout table (a multiplier per cell) when it has none yet.
    virtual void ensurePayouts(std::string_view game, std::span<const std::int64_t> table) = 0;
    virtual std::vector<std::int64_t> payouts(std::string_view game) = 0;
    // False when the game has no table or the cell is outside it.
    virtual bool setPayout(std::string_view game, int cell, std::int64_t multiplier) = 0;

    // The draw of the game closing then, created when missing.
    virtual Draw openDraw(std::string_view game, std::int64_t closes) = 0;
    // Draws without result whose closing time has come, oldest first.
    virtual std::vector<Draw> dueDraws(std::string_view game, std::int64_t now) = 0;
    // Stores the result and settles every ticket; nullopt when the draw was closed already.
    virtual std::optional<Closed> closeDraw(const Closing& closing) = 0;
    // The newest drawn draws, newest first, shared: every poll reads them, and no copy is made.
    virtual std::shared_ptr<const std::vector<Draw>> sharedRecentResults(std::string_view game,
                                                                         std::size_t limit) = 0;
    std::vector<Draw> recentResults(std::string_view game, std::size_t limit) {
        return *sharedRecentResults(game, limit);
    }
    // Drawn draws closing in [from, to), in draw order.
    virtual std::vector<Draw> resultsBetween(std::string_view game, std::int64_t from,
                                             std::int64_t to) = 0;

    // A result for the game's next close, for tests and demonstrations only.
    virtual void setTestResult(std::string_view game, int cell) = 0;
    // The same for games drawing several values.
    virtual void setTestValues(std::string_view game, std::span<const int> values) = 0;

    // A fresh number for the retailer's next ticket of the game, held by no ticket; none when
    // several drawn in a row were all taken. Writes nothing: the number itself shows whom it
    // was issued to.
    virtual std::optional<std::string> newTicketNumber(std::string_view game,
                                                       std::string_view retailer) = 0;
    virtual Saved saveTicket(const NewTicket& ticket, std::int64_t betCloseSeconds) = 0;
    virtual RetailerState retailerState(std::string_view game, std::string_view retailer,
                                        std::int64_t openDraw) = 0;
    // Credits the unpaid winnings of the retailer's last drawn draw.
    virtual Credit takeWin(std::string_view game, std::string_view retailer) = 0;
    // Credits one of the retailer's own winning tickets, once.
    virtual Credit claimTicket(std::string_view game, std::string_view retailer,
                               std::string_view number) = 0;
    // Refunds and marks the retailer's last ticket while its draw takes bets.
    virtual Deletion deleteLastTicket(std::string_view game, std::string_view retailer,
                                      std::string_view number, std::int64_t betCloseSeconds) = 0;
    virtual std::optional<Ticket> findTicket(std::string_view game, std::string_view number) = 0;
    // The retailer's tickets of every game (or of one), oldest first, deleted ones included.
    virtual std::vector<Ticket> retailerTickets(std::string_view retailer,
                                                std::optional<std::string_view> game) = 0;
    // The same, of every game, for the tickets whose draws close in [from, to): read by closing
    // time, so that they cost what the span holds, not the retailer's whole history.
    virtual std::vector<Ticket> retailerTicketsClosing(std::string_view retailer, std::int64_t from,
                                                       std::int64_t to) = 0;

    // Tells `listener` of each durable commit of ticket writes (saves, takes, claims,
    // deletions, which are committed in batches): how long the batch took, how many writes.
    using CommitListener = std::function<void(std::chrono::microseconds took, std::size_t writes)>;
    virtual void onCommit(CommitListener listener) = 0;
};

}  // namespace dd::backoffice
