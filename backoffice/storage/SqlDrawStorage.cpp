/*
 * Keeps draws, payout tables, tickets and their wins in SQL. A sale takes its stake, closing a
 * draw writes its result and each readable ticket's win, and a later take or claim pays the wins.
 * Sales, payouts of wins and deletions run per retailer through the batch, where the ticket's
 * change and its ledger entry belong to one transaction. Recent results and a retailer's state are
 * answered from caches that the change clock's topics keep current, so a transaction that declares
 * its changes has to name what it touches. Times are whole seconds since the epoch.
 */
#include "backoffice/storage/SqlDrawStorage.h"

#include <algorithm>

#include "backoffice/storage/JsonText.h"
#include "backoffice/storage/LastTickets.h"
#include "backoffice/storage/SaveOutcomeNames.h"
#include "backoffice/storage/SqlLedger.h"
#include "backoffice/storage/SqlTransaction.h"
#include "backoffice/storage/StorageError.h"
#include "backoffice/storage/TicketBets.h"

namespace dd::backoffice {
namespace {

using Lease = SqlConnectionPool::Lease;

// The ledger's reason for a ticket's stake.
std::string stakeReason(std::string_view number) {
    // Both ways of saving a ticket pass this text, so number 42 gives "stake ticket 42" whichever
    // one runs.
    return "stake ticket " + std::string(number);
}

// A ticket's bets as its row holds them; a text not in their form is a fault of the record,
// never settled or shown as if the ticket held no bets.
TicketBets storedBets(std::string_view number, std::string_view text) {
    auto bets = parseBets(text);
    if (!bets) {
        throw StorageError("ticket " + std::string(number) + " holds bets that cannot be read: '" +
                           std::string(text) + "'");
    }
    return std::move(*bets);
}

// A retailer's last tickets as their balances row keeps them; a text not in that form is a fault
// of the record, never read as "no ticket".
LastTickets keptLastTickets(std::string_view retailer, std::string_view text) {
    auto kept = LastTickets::parse(text);
    if (!kept) {
        throw StorageError("retailer " + std::string(retailer) +
                           " has last tickets that cannot be read: '" + std::string(text) + "'");
    }
    return std::move(*kept);
}

// nullopt for a retailer with no balance.
std::optional<LastTickets> readLastTickets(SqlConnection& connection, std::string_view retailer) {
    auto query = connection.prepare("SELECT last_tickets FROM balances WHERE retailer = ?1");
    query.bind(1, retailer);
    if (!query.step()) return std::nullopt;
    return keptLastTickets(retailer, query.text(0));
}

// Replaces the whole text, so `kept` has to come from a read in the same transaction; a sale
// landing between the read and this write would otherwise vanish from it.
void writeLastTickets(SqlConnection& connection, std::string_view retailer,
                      const LastTickets& kept) {
    auto update = connection.prepare("UPDATE balances SET last_tickets = ?2 WHERE retailer = ?1");
    update.bind(1, retailer).bind(2, kept.text());
    update.run();
}

// The embedded database's sale writes the row by the id its facts read in the same
// transaction, sparing the seek by the retailer's key.
void writeSoldLastTickets(SqlConnection& connection, std::int64_t balancesRow,
                          const LastTickets& kept) {
    auto update = connection.prepare("UPDATE balances SET last_tickets = ?2 WHERE rowid = ?1");
    update.bind(1, balancesRow).bind(2, kept.text());
    update.run();
}

// Keeps the order of the values, since the first one is the draw's result: {3, 17, 5} becomes
// "3,17,5", which parseValues reads back.
std::string valuesText(std::span<const int> values) {
    std::string text;
    for (const int value : values) {
        if (!text.empty()) text += ',';
        text += std::to_string(value);
    }
    return text;
}

// Written by this program only: comma-separated non-negative integers.
std::vector<int> parseValues(std::string_view text) {
    std::vector<int> values;
    int value = 0;
    // Tells whether digits are waiting to be stored when the text ends. For "3,17" the comma
    // stores 3, then 1 and 7 build 17, which is stored after the loop; an empty text gives no
    // values rather than a single 0.
    bool any = false;
    for (const char c : text) {
        if (c == ',') {
            values.push_back(value);
            value = 0;
            any = false;
        } else {
            value = value * 10 + (c - '0');
            any = true;
        }
    }
    if (any) values.push_back(value);
    return values;
}

// Null stays apart from 0, because 0 is a cell that can be drawn.
std::optional<int> optionalInt(const SqlStatement& row, int column) {
    if (row.isNull(column)) return std::nullopt;
    return static_cast<int>(row.int64(column));
}

// Expects the columns id, closes, result and numbers in this order; the game comes from the
// caller, who selected by it.
std::vector<DrawStorage::Draw> drawRows(SqlStatement& query, std::string_view game) {
    std::vector<DrawStorage::Draw> draws;
    while (query.step()) {
        DrawStorage::Draw draw{
            query.int64(0), std::string(game), query.int64(1), optionalInt(query, 2), {}};
        // A draw of several values has them all in numbers. A draw of one value leaves numbers
        // null and is rebuilt from its result, so result 7 gives the values {7}. A draw not yet
        // drawn keeps an empty list.
        if (!query.isNull(3)) {
            draw.values = parseValues(query.text(3));
        } else if (draw.result) {
            draw.values = {*draw.result};
        }
        draws.push_back(std::move(draw));
    }
    return draws;
}

// The retailer's last draw that has a result and holds one of their live tickets. Only draws
// closed by now can have one, so the walk down the retailer's tickets starts there.
std::optional<std::int64_t> lastDrawnDraw(SqlConnection& connection, std::string_view game,
                                          std::string_view retailer, std::int64_t now) {
    // A draw that has closed but has no result yet is passed over, so the one before it still
    // answers. With the retailer's tickets in draws closing at 100 and 200, at time 210 the answer
    // is the draw of 100 until that of 200 gets its result.
    auto query = connection.prepare(
        "SELECT t.draw FROM tickets t JOIN draws d ON d.id = t.draw "
        "WHERE t.retailer = ?1 AND t.game = ?2 AND t.deleted IS NULL AND t.closes <= ?3 "
        "AND d.result IS NOT NULL ORDER BY t.closes DESC LIMIT 1");
    query.bind(1, retailer).bind(2, game).bind(3, now);
    if (!query.step()) return std::nullopt;
    return query.int64(0);
}

// The ticket stored under a number.
struct StoredTicket {
    std::string retailer;
    std::string game;
    std::int64_t draw = 0;
    std::string bets;
    std::int64_t stake = 0;
    bool deleted = false;
};

std::optional<StoredTicket> storedTicket(SqlConnection& connection, std::string_view number) {
    auto query = connection.prepare(
        "SELECT retailer, game, draw, bets, stake, deleted FROM tickets WHERE number = ?1");
    query.bind(1, number);
    if (!query.step()) return std::nullopt;
    // The deleted column holds the time of the deletion, so a value of any kind means deleted.
    return StoredTicket{query.text(0), query.text(1),  query.int64(2),
                        query.text(3), query.int64(4), !query.isNull(5)};
}

// Everything a new sale is judged on, read in one statement: the writer runs it for every sale.
// Whether the number is stored already is not among them: the ticket's insert finds that out by
// its key, and a refused sale asks (a stored ticket is answered as stored, whatever else).
struct SaleFacts {
    // Nullopt when the retailer has no balances row, which ends the sale as UnknownRetailer before
    // the other facts are looked at.
    std::optional<std::int64_t> balance;
    std::int64_t balancesRow = 0;
    std::string lastTickets;
    // Whether ticket_numbers holds the number (saved, or issued ahead), and for whom.
    bool recorded = false;
    // This and issuedFor mean something only while recorded is true.
    std::string issuedTo;
    std::string issuedFor;
    std::string drawGame;
    std::int64_t drawCloses = 0;
    bool drawn = false;
};

SaleFacts saleFacts(SqlConnection& connection, const DrawStorage::NewTicket& ticket) {
    // The one-row subquery on the left makes sure a row comes back even when the retailer, the
    // number or the draw does not exist: each left join that finds nothing just leaves its own
    // columns null. An inner join would lose the other facts along with the missing one.
    auto query = connection.prepare(
        "SELECT b.points, b.rowid, b.last_tickets, n.retailer, n.game, d.game, d.closes, "
        "d.result FROM (SELECT 1 AS one) AS one LEFT JOIN balances b ON b.retailer = ?1 "
        "LEFT JOIN ticket_numbers n ON n.number = ?2 LEFT JOIN draws d ON d.id = ?3");
    query.bind(1, ticket.retailer).bind(2, ticket.number).bind(3, ticket.draw);
    SaleFacts facts;
    if (!query.step()) return facts;
    if (!query.isNull(0)) facts.balance = query.int64(0);
    facts.balancesRow = query.int64(1);
    facts.lastTickets = query.text(2);
    // Null in a joined table's column stands for "no such row" here, while for the draw's result
    // it stands for "not drawn", which is why these flags are taken from isNull and not from the
    // values.
    facts.recorded = !query.isNull(3);
    facts.issuedTo = query.text(3);
    facts.issuedFor = query.text(4);
    facts.drawGame = query.text(5);
    facts.drawCloses = query.int64(6);
    facts.drawn = !query.isNull(7);
    return facts;
}

// A win still owed: its ticket is live, unpaid and has a win above zero. The queries that fill
// this check all three, and pay() relies on it.
struct UnpaidWin {
    std::string number;
    std::int64_t win;
};

// Newest first.
std::vector<UnpaidWin> unpaidWins(SqlConnection& connection, std::string_view retailer,
                                  std::int64_t draw) {
    // A null win and a win of 0 both fail win > 0, so neither unsettled nor losing tickets appear.
    // The order matters to readRetailerState, which shows the first row's number as the ticket to
    // claim.
    auto query = connection.prepare(
        "SELECT number, win FROM tickets WHERE retailer = ?1 AND draw = ?2 AND deleted IS NULL "
        "AND paid IS NULL AND win > 0 ORDER BY rowid DESC");
    query.bind(1, retailer).bind(2, draw);
    std::vector<UnpaidWin> wins;
    while (query.step()) wins.push_back({query.text(0), query.int64(1)});
    return wins;
}

// Pays the given wins as ledger entries and marks their tickets paid, in the caller's
// transaction.
std::int64_t pay(SqlConnection& connection, std::string_view retailer,
                 const std::vector<UnpaidWin>& wins, std::string_view how, std::int64_t now) {
    // The entries are gathered first, so that the ledger gets them in one call. Wins of 50 and 120
    // become two entries and a total of 170; with no wins the ledger is left alone and the total
    // is 0.
    std::vector<Storage::Entry> entries;
    std::int64_t total = 0;
    for (const auto& win : wins) {
        entries.push_back({std::string(retailer), win.win, "win ticket " + win.number});
        total += win.win;
        // The condition on paid keeps the time and manner of an earlier payment from being
        // overwritten. It does not hold back the ledger entry added above, so the caller must have
        // read these wins as unpaid in this same transaction.
        auto mark = connection.prepare(
            "UPDATE tickets SET paid = ?2, paid_by = ?3 WHERE number = ?1 AND paid IS NULL");
        mark.bind(1, win.number).bind(2, now).bind(3, how);
        mark.run();
    }
    if (!entries.empty()) SqlLedger::apply(connection, entries, now);
    return total;
}

// A bet on the drawn cell wins its amount times the cell's multiplier.
std::int64_t onDrawnCell(int cell, std::int64_t amount, std::span<const int> drawn,
                         std::span<const std::int64_t> payouts) {
    // With cell 4 drawn and a multiplier of 9 for it, an amount of 10 on cell 4 wins 90 and on any
    // other cell 0. A cell past the end of the payout table wins nothing, and a negative one
    // becomes a huge index that fails the same check. `drawn` must not be empty.
    const auto index = static_cast<std::size_t>(cell);
    return cell == drawn.front() && index < payouts.size() ? amount * payouts[index] : 0;
}

// Every live ticket of the draw gets the sum of its bets' wins under the game's rule: one read
// of the draw's tickets and one statement that writes all their wins. A ticket whose bets
// cannot be read keeps no win and is named in `unreadable`. Returns how many were settled.
std::int64_t settle(SqlConnection& connection, const std::string& winsUpdate,
                    const std::string& game, const DrawStorage::Closing& closing,
                    std::span<const int> drawn, std::vector<std::string>& unreadable) {
    // Used by position, the cell being the index, so the table's cells have to run from 0 without
    // gaps, as ensurePayouts writes them.
    std::vector<std::int64_t> payouts;
    {
        auto query =
            connection.prepare("SELECT multiplier FROM game_payouts WHERE game = ?1 ORDER BY cell");
        query.bind(1, std::string_view(game));
        while (query.step()) payouts.push_back(query.int64(0));
    }
    const DrawStorage::WinRule rule = closing.winRule ? closing.winRule : onDrawnCell;
    std::vector<std::pair<std::string, std::int64_t>> wins;
    {
        auto tickets = connection.prepare(
            "SELECT number, bets FROM tickets WHERE draw = ?1 AND deleted IS NULL");
        tickets.bind(1, closing.draw);
        while (tickets.step()) {
            std::string number = tickets.text(0);
            const auto bets = parseBets(tickets.text(1));
            if (!bets) {
                unreadable.push_back(std::move(number));
                continue;
            }
            // A ticket with no winning bet is written too, with a win of 0. Under the default
            // rule, bets of 10 on cell 4 and 5 on cell 7 give 90 + 0 = 90 when 4 is drawn at a
            // multiplier of 9.
            std::int64_t win = 0;
            for (const auto& [cell, amount] : *bets) win += rule(cell, amount, drawn, payouts);
            wins.emplace_back(std::move(number), win);
        }
    }
    // Reached with nothing to write when the draw has no live tickets or none of them could be
    // read.
    if (wins.empty()) return 0;
    // One JSON object carries every win as a single bound value, whatever the number of tickets:
    // wins of 90 and 0 for tickets A and B become {"A":90,"B":0}. Its members are the rows that
    // the update joins on the ticket's number. A size above 1 means that a member is already
    // there, so a comma is due.
    std::string object = "{";
    for (const auto& [number, win] : wins) {
        if (object.size() > 1) object += ',';
        appendJsonString(object, number);
        object += ':' + std::to_string(win);
    }
    object += '}';
    auto update = connection.prepare(winsUpdate);
    update.bind(1, object);
    update.run();
    return static_cast<std::int64_t>(wins.size());
}

}  // namespace

// `jsonMembers` names the SQL function that turns a JSON object into rows of key and value, so
// that one update serves whichever database is behind. Each value is cast to text before it
// becomes an integer, since a value of a JSON type need not cast to one directly. `storedSale`
// selects, for the life of this object, whether saveTicket leaves the sale to the database's own
// function.
SqlDrawStorage::SqlDrawStorage(SqlConnectionPool& pool, const Clock& clock,
                               const ChangeClock& changes, CommitWatch* commits, bool storedSale,
                               std::string_view jsonMembers)
    : pool_(pool),
      clock_(clock),
      storedSale_(storedSale),
      winsUpdate_("UPDATE tickets SET win = CAST(CAST(w.value AS TEXT) AS BIGINT) FROM " +
                  std::string(jsonMembers) + " AS w WHERE tickets.number = w.key"),
      commits_(pool),
      retailerStates_(changes, commits),
      recentResults_(changes, commits) {}

// Closing times, sale times and payment times are compared and stored in this unit, so a new time
// column should take its value from here.
std::int64_t SqlDrawStorage::nowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch())
        .count();
}

// Fills the table only for a game that has no row at all, so that calling it again leaves
// multipliers changed through setPayout as they are. Cells are numbered from 0 in the order of
// `table`, the layout settle() depends on. The inserts commit together, so a failure halfway does
// not leave a partial table that the next call would take for complete.
void SqlDrawStorage::ensurePayouts(std::string_view game, std::span<const std::int64_t> table) {
    auto connection = pool_.acquire();
    SqlTransaction transaction(*connection);
    auto any = connection->prepare("SELECT 1 FROM game_payouts WHERE game = ?1");
    any.bind(1, game);
    if (any.step()) return;
    for (std::size_t cell = 0; cell < table.size(); ++cell) {
        auto insert = connection->prepare(
            "INSERT INTO game_payouts (game, cell, multiplier) VALUES (?1, ?2, ?3)");
        insert.bind(1, game).bind(2, static_cast<std::int64_t>(cell)).bind(3, table[cell]);
        insert.run();
    }
    transaction.commit();
}

// The position in the list is the cell, and a game without a table gives an empty list.
std::vector<std::int64_t> SqlDrawStorage::payouts(std::string_view game) {
    auto connection = pool_.acquire();
    auto query =
        connection->prepare("SELECT multiplier FROM game_payouts WHERE game = ?1 ORDER BY cell");
    query.bind(1, game);
    std::vector<std::int64_t> table;
    while (query.step()) table.push_back(query.int64(0));
    return table;
}

// Changes a cell that exists and adds none: a negative multiplier or an unknown cell returns false
// with nothing written. Zero is accepted and makes the cell pay nothing. Wins are stored on the
// tickets when their draw closes, so a new multiplier counts for draws closed afterwards and
// leaves settled ones alone.
bool SqlDrawStorage::setPayout(std::string_view game, int cell, std::int64_t multiplier) {
    if (multiplier < 0) return false;
    auto connection = pool_.acquire();
    SqlTransaction transaction(*connection);
    auto known = connection->prepare("SELECT 1 FROM game_payouts WHERE game = ?1 AND cell = ?2");
    known.bind(1, game).bind(2, static_cast<std::int64_t>(cell));
    if (!known.step()) return false;
    auto update = connection->prepare(
        "UPDATE game_payouts SET multiplier = ?3 WHERE game = ?1 AND cell = ?2");
    update.bind(1, game).bind(2, static_cast<std::int64_t>(cell)).bind(3, multiplier);
    update.run();
    transaction.commit();
    return true;
}

// Gives the same draw however often it is called for a game and closing time, also when several
// callers come at once: the key on both columns lets one insert through and the others do nothing.
// The row is there after the commit whoever made it, which is why the read below can take the
// first one.
DrawStorage::Draw SqlDrawStorage::openDraw(std::string_view game, std::int64_t closes) {
    auto connection = pool_.acquire();
    {
        // The unique key alone keeps this right, so other writers need not wait. Naming just this
        // game spares the cached reads that depend on other topics.
        SqlTransaction transaction(*connection, SqlTransaction::Kind::Unlocked,
                                   Changes::none().add(Topic::Game, game));
        auto insert = connection->prepare(
            "INSERT INTO draws (game, closes) VALUES (?1, ?2) ON CONFLICT (game, closes) DO "
            "NOTHING");
        insert.bind(1, game).bind(2, closes);
        insert.run();
        transaction.commit();
    }
    auto query = connection->prepare(
        "SELECT id, closes, result, numbers FROM draws WHERE game = ?1 AND closes = ?2");
    query.bind(1, game).bind(2, closes);
    return drawRows(query, game).at(0);
}

// Oldest first, so that a backlog is closed in the order the draws fell due. A draw closing
// exactly now is due, matching saveTicket, which sells nothing from that second on.
std::vector<DrawStorage::Draw> SqlDrawStorage::dueDraws(std::string_view game, std::int64_t now) {
    auto connection = pool_.acquire();
    auto query = connection->prepare(
        "SELECT id, closes, result, numbers FROM draws WHERE game = ?1 AND result IS NULL AND "
        "closes <= ?2 "
        "ORDER BY closes");
    query.bind(1, game).bind(2, now);
    return drawRows(query, game);
}

// Picks the draw's values, stores them and settles its tickets in one transaction, so that no
// reader finds a result whose wins are still missing. An unknown draw and one that already has a
// result both give nullopt, so a repeated call changes nothing. No money moves here: the wins wait
// on the tickets for takeWin or claimTicket.
std::optional<DrawStorage::Closed> SqlDrawStorage::closeDraw(const Closing& closing) {
    auto connection = pool_.acquire();
    SqlTransaction transaction(*connection);
    std::string game;
    {
        auto draw = connection->prepare("SELECT game, result FROM draws WHERE id = ?1");
        draw.bind(1, closing.draw);
        if (!draw.step() || !draw.isNull(1)) return std::nullopt;
        game = draw.text(0);
    }
    // The game's results and every retailer's state on its draws; no balance moves.
    connection->willChange(Changes::none().add(Topic::Game, game));
    // The number of payout cells bounds a test value when the caller sets no range of its own.
    std::int64_t cells = 0;
    {
        auto count = connection->prepare("SELECT COUNT(*) FROM game_payouts WHERE game = ?1");
        count.bind(1, game);
        count.step();
        cells = count.int64(0);
    }
    // Decides both how many values a test result must have and whether the draw's row gets a list
    // or just its result.
    const bool several = !closing.randomValues.empty();
    Closed closed{closing.randomResult, {}, TestResult::None, 0, {}};
    closed.values = several ? closing.randomValues : std::vector<int>{closing.randomResult};
    {
        auto stored = connection->prepare("SELECT cell, numbers FROM test_results WHERE game = ?1");
        stored.bind(1, game);
        if (stored.step()) {
            // Null numbers mean the row was written by setTestResult and holds one cell; otherwise
            // the list from setTestValues counts and the cell is ignored.
            const std::vector<int> values =
                stored.isNull(1) ? std::vector<int>{static_cast<int>(stored.int64(0))}
                                 : parseValues(stored.text(1));
            const std::int64_t range = closing.valueRange > 0 ? closing.valueRange : cells;
            // The test values must be as many as the draw would have at random, each from 0 up to
            // but not including the range. With 37 cells and no range given, 36 fits and 37 does
            // not, and a single test cell does not fit a draw of five values.
            const bool fits = values.size() == closed.values.size() &&
                              std::all_of(values.begin(), values.end(),
                                          [&](int value) { return value >= 0 && value < range; });
            const bool usable = closing.honourTestResult && fits;
            // The random values set above stay in place when the test result is discarded, and the
            // caller learns which of the two happened.
            closed.testResult = usable ? TestResult::Used : TestResult::Discarded;
            if (usable) closed.values = values;
        }
    }
    // Set again after the test result was judged, since the first value is the result whichever
    // source it came from.
    closed.result = closed.values.front();
    // Used or not, the stored test result is removed, so that it serves one closing at most. The
    // removal belongs to this transaction: if the closing fails, the test result is still there
    // for the next try.
    if (closed.testResult != TestResult::None) {
        auto discard = connection->prepare("DELETE FROM test_results WHERE game = ?1");
        discard.bind(1, game);
        discard.run();
    }
    const std::int64_t now = nowSeconds();
    const auto result = static_cast<std::int64_t>(closed.result);
    {
        auto store = connection->prepare(
            "UPDATE draws SET result = ?2, numbers = ?3, drawn = ?4 WHERE id = ?1");
        store.bind(1, closing.draw).bind(2, result);
        // Null numbers mark a draw of one value, which drawRows then rebuilds from the result.
        if (several) {
            store.bind(3, valuesText(closed.values));
        } else {
            store.bindNull(3);
        }
        store.bind(4, now);
        store.run();
    }
    // The list handed over has at least one value in each case above, as the default win rule
    // needs. Settling comes before the commit so that the result and the wins land together.
    closed.ticketsSettled =
        settle(*connection, winsUpdate_, game, closing, closed.values, closed.unreadable);
    transaction.commit();
    return closed;
}

// Newest first, and shared: callers with the same game and limit may hold the same list, which is
// why it is const. A draw closed in this game is a change of its topic, after which the list is
// read again.
std::shared_ptr<const std::vector<DrawStorage::Draw>> SqlDrawStorage::sharedRecentResults(
    std::string_view game, std::size_t limit) {
    // The zero byte keeps game and limit apart. Without it, game "g1" with limit 20 and game "g"
    // with limit 120 would both have the key "g120".
    const std::string key = std::string(game) + '\0' + std::to_string(limit);
    return *recentResults_.get(key, ChangeClock::reads(Topic::Game, game), [&] {
        auto connection = pool_.acquire();
        auto query = connection->prepare(
            "SELECT id, closes, result, numbers FROM draws WHERE game = ?1 AND result IS NOT "
            "NULL ORDER BY closes DESC LIMIT ?2");
        query.bind(1, game).bind(2, static_cast<std::int64_t>(limit));
        return std::optional(std::make_shared<const std::vector<Draw>>(drawRows(query, game)));
    });
}

// Takes `from` in and leaves `to` out, so that neighbouring spans such as 100 to 200 and 200 to
// 300 count a draw closing at 200 once. Oldest first, the reverse of sharedRecentResults.
std::vector<DrawStorage::Draw> SqlDrawStorage::resultsBetween(std::string_view game,
                                                              std::int64_t from, std::int64_t to) {
    auto connection = pool_.acquire();
    auto query = connection->prepare(
        "SELECT id, closes, result, numbers FROM draws WHERE game = ?1 AND result IS NOT NULL "
        "AND closes >= ?2 AND closes < ?3 ORDER BY closes");
    query.bind(1, game).bind(2, from).bind(3, to);
    return drawRows(query, game);
}

// A game holds one test result at a time, and a new one replaces it. Numbers are set to null
// because closeDraw prefers a list where there is one, so a list left from setTestValues would win
// over this cell.
void SqlDrawStorage::setTestResult(std::string_view game, int cell) {
    auto connection = pool_.acquire();
    auto upsert = connection->prepare(
        "INSERT INTO test_results (game, cell, created) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (game) DO UPDATE SET cell = excluded.cell, numbers = NULL, "
        "created = excluded.created");
    upsert.bind(1, game).bind(2, static_cast<std::int64_t>(cell)).bind(3, nowSeconds());
    upsert.run();
}

// The list is what closeDraw reads; the cell just repeats its first value. Nothing is checked
// here, neither count nor range: closeDraw does that against the draw it closes, and an empty list
// fits no draw.
void SqlDrawStorage::setTestValues(std::string_view game, std::span<const int> values) {
    auto connection = pool_.acquire();
    auto upsert = connection->prepare(
        "INSERT INTO test_results (game, cell, numbers, created) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (game) DO UPDATE SET cell = excluded.cell, numbers = excluded.numbers, "
        "created = excluded.created");
    upsert.bind(1, game).bind(2, static_cast<std::int64_t>(values.empty() ? 0 : values.front()));
    upsert.bind(3, valuesText(values)).bind(4, nowSeconds());
    upsert.run();
}

namespace {

// Tries before giving up on drawing a number no ticket holds: a retailer must hold millions of
// tickets of a game before one draw in a hundred is taken.
constexpr int kNumberDraws = 8;

}  // namespace

// Offers a number that is free at this moment, without writing a row to reserve it. The last word
// is the insert in a sale, which finds a number taken in the meantime by its key. Nullopt means
// that each try met a number already held, and the caller has no number to sell under.
std::optional<std::string> SqlDrawStorage::newTicketNumber(std::string_view game,
                                                           std::string_view retailer) {
    auto connection = pool_.acquire();
    for (int attempt = 0; attempt < kNumberDraws; ++attempt) {
        std::string number = numbers_.draw(game, retailer);
        // Held by a ticket, or recorded as issued by a build that kept every number it issued.
        auto taken = connection->prepare(
            "SELECT 1 FROM tickets WHERE number = ?1 UNION ALL "
            "SELECT 1 FROM ticket_numbers WHERE number = ?1");
        taken.bind(1, number);
        if (!taken.step()) return number;
    }
    return std::nullopt;
}

// Leaves the judging and writing of a sale to the database's sell_ticket function, in one
// statement. The two functions given to run() capture local variables by reference, so they may be
// called only until run() returns.
DrawStorage::Saved SqlDrawStorage::saveByStoredSale(const NewTicket& ticket, bool carriesIssue,
                                                    std::int64_t betCloseSeconds) {
    const std::string bets = betsText(ticket.bets);
    std::string outcome;
    Saved saved;
    commits_.run(
        ticket.retailer,
        SqlWrite{"SELECT outcome, balance FROM sell_ticket(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                 "?10, ?11, ?12 <> 0)",
                 [&](SqlStatement& sale) {
                     sale.bind(1, ticket.retailer).bind(2, ticket.number).bind(3, ticket.game);
                     sale.bind(4, ticket.draw).bind(5, ticket.drawCloses).bind(6, ticket.stake);
                     sale.bind(7, bets).bind(8, ticket.device);
                     sale.bind(9, stakeReason(ticket.number)).bind(10, nowSeconds());
                     // The flag travels as an integer, 0 or 1, and the statement's "<> 0" turns it
                     // into a truth value again.
                     sale.bind(11, betCloseSeconds).bind(12, std::int64_t{carriesIssue});
                 },
                 [&](const SqlStatement* row) {
                     // Only copies what came back, because an answer reader must not throw. Making
                     // sense of the outcome waits until run() has returned, where an exception can
                     // be raised.
                     if (row == nullptr) return;
                     outcome = row->text(0);
                     saved.balance = row->int64(1);
                 }});
    if (const auto answered = saveOutcomeAnswered(outcome)) {
        saved.outcome = *answered;
        return saved;
    }
    throw StorageError("the database answered a sale with '" + outcome + "'");
}

// Judges a sale and, if it stands, stores the ticket, takes the stake and updates the retailer's
// last tickets as one unit. The checks run in a fixed order: retailer, number, draw, betting time,
// stake. The balance returned is the one after the stake for a new ticket and the unchanged one
// for every other outcome.
DrawStorage::Saved SqlDrawStorage::saveTicket(const NewTicket& ticket,
                                              std::int64_t betCloseSeconds) {
    // Off the writer's thread: the check is the same whatever the batch holds.
    const bool carriesIssue = numbers_.issuedFor(ticket.number, ticket.game, ticket.retailer);
    if (storedSale_) return saveByStoredSale(ticket, carriesIssue, betCloseSeconds);
    const std::string bets = betsText(ticket.bets);
    return inBatch<Saved>(ticket.retailer, [&](SqlConnection& connection) -> Saved {
        const auto facts = saleFacts(connection, ticket);
        if (!facts.balance) return {SaveOutcome::UnknownRetailer, 0};
        const std::int64_t balance = *facts.balance;
        // A number stored already is answered by its ticket: a retry must not make the
        // terminal print a ticket that is no longer live, nor be refused for a draw since closed.
        const auto asStored = [&]() -> std::optional<Saved> {
            const auto stored = storedTicket(connection, ticket.number);
            if (!stored) return std::nullopt;
            // The bets are compared as text, so a retry counts as the same ticket only if betsText
            // writes equal bets alike. Any difference means that the number belongs to another
            // ticket, and the answer is NumberUsed.
            const bool same = stored->retailer == ticket.retailer && stored->game == ticket.game &&
                              stored->draw == ticket.draw && stored->bets == bets &&
                              stored->stake == ticket.stake;
            if (!same) return Saved{SaveOutcome::NumberUsed, balance};
            return Saved{stored->deleted ? SaveOutcome::Deleted : SaveOutcome::Repeated, balance};
        };
        // Asks for a stored ticket only once a sale is about to be turned down, so that a sale
        // going through is spared the query. The outcome given here counts when there is no such
        // ticket.
        const auto refused = [&](SaveOutcome outcome) {
            return asStored().value_or(Saved{outcome, balance});
        };
        // Where the number has a row, the row decides by itself, for this retailer and game; the
        // check carried by the number counts only for a number without one.
        const bool issued =
            facts.recorded ? facts.issuedTo == ticket.retailer && facts.issuedFor == ticket.game
                           : carriesIssue;
        if (!issued) return refused(SaveOutcome::NumberNotIssued);
        const std::int64_t now = nowSeconds();
        // The closing time sent must equal the draw's own, because it is copied into the ticket's
        // row, and later reads find the draw's tickets by that copy.
        if (facts.drawGame != ticket.game || facts.drawCloses != ticket.drawCloses || facts.drawn ||
            now >= facts.drawCloses) {
            return refused(SaveOutcome::DrawNotOpen);
        }
        // Sales stop betCloseSeconds before the draw closes. With closing at 1000 and 10 seconds,
        // a sale at 989 passes and one at 990 is refused; from 1000 on the check above has already
        // answered DrawNotOpen.
        if (now >= facts.drawCloses - betCloseSeconds) return refused(SaveOutcome::BettingClosed);
        // A stake equal to the balance is allowed and leaves 0. A stake of zero or less gets the
        // same answer as one too large; let through, a negative one would add to the balance.
        if (ticket.stake <= 0 || ticket.stake > balance) {
            return refused(SaveOutcome::InsufficientBalance);
        }
        // The tickets' key keeps the number unique; a number that carries its check needs no
        // row of its own. A number found taken is answered by its ticket, before any money
        // moves. (Counted by changes(): a RETURNING clause costs the writer more than the
        // statement it spares.)
        {
            auto insert = connection.prepare(
                "INSERT INTO tickets (number, game, draw, retailer, stake, bets, device, created, "
                "closes) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT (number) DO "
                "NOTHING");
            insert.bind(1, ticket.number).bind(2, ticket.game).bind(3, ticket.draw);
            insert.bind(4, ticket.retailer).bind(5, ticket.stake).bind(6, bets);
            insert.bind(7, ticket.device).bind(8, now).bind(9, ticket.drawCloses);
            insert.run();
        }
        {
            // Reports the rows touched by the connection's latest insert, update or delete, so no
            // other write may come between the insert and this line.
            auto inserted = connection.prepare("SELECT changes()");
            inserted.step();
            if (inserted.int64(0) == 0) return refused(SaveOutcome::NumberUsed);
        }
        // A stake is a negative entry: 30 staked from a balance of 100 records -30, and the answer
        // below is 70. It comes after the insert has proved to be new, so a repeated sale takes no
        // second stake.
        SqlLedger::record(connection, {ticket.retailer, -ticket.stake, stakeReason(ticket.number)},
                          now);
        // Its balances row, written by the ledger entry above: no page more.
        auto kept = keptLastTickets(ticket.retailer, facts.lastTickets);
        // Starts from the text read with the sale's facts, in the same transaction, so no other
        // sale of this retailer is lost when the row is written back.
        kept.sold(ticket.game, ticket.number);
        writeSoldLastTickets(connection, facts.balancesRow, kept);
        return {SaveOutcome::Saved, balance - ticket.stake};
    });
}

DrawStorage::RetailerState SqlDrawStorage::retailerState(std::string_view game,
                                                         std::string_view retailer,
                                                         std::int64_t openDraw) {
    // Besides the retailer's sales and the game's draws, only the open draw's turn changes what
    // this reads: a draw gets its result (a commit) once its closing time has come, and the
    // open draw is the next one.
    const std::string key = std::string(game) + '\0' + std::string(retailer);
    // The open draw is kept in the value and compared by the last function instead of being part
    // of the key. A state read for an earlier open draw is thus turned down although no commit has
    // changed it, and is read afresh.
    const auto read = retailerStates_.get(
        key, ChangeClock::reads(Topic::Sales, retailer, Topic::Game, game),
        [&] {
            return std::optional(
                StateOnDraw{openDraw, readRetailerState(game, retailer, openDraw)});
        },
        [&](const StateOnDraw& kept) { return kept.openDraw == openDraw; });
    return read->state;
}

// Reads the ticket count, the owed wins and the last ticket in one snapshot, so that a sale or a
// payment landing in between cannot make them disagree.
DrawStorage::RetailerState SqlDrawStorage::readRetailerState(std::string_view game,
                                                             std::string_view retailer,
                                                             std::int64_t openDraw) {
    auto connection = pool_.acquire();
    SqlTransaction transaction(*connection, SqlTransaction::Kind::Read);
    RetailerState state;
    {
        // A ticket carries its draw's game and closing time, which name the draw: counted in the
        // index of live tickets by closing time, which every sale writes anyway.
        auto holds = connection->prepare(
            "SELECT COUNT(*) FROM tickets WHERE retailer = ?1 AND game = ?2 AND deleted IS NULL "
            "AND closes = (SELECT closes FROM draws WHERE id = ?3)");
        holds.bind(1, retailer).bind(2, game).bind(3, openDraw);
        holds.step();
        state.openTickets = holds.int64(0);
        state.holdsOpenTicket = state.openTickets > 0;
    }
    // Only the last drawn draw counts, the same one takeWin pays, so the sum shown is what taking
    // the win would bring. A win left on an older draw is not included, but claimTicket can still
    // pay it by its number.
    if (const auto drawn = lastDrawnDraw(*connection, game, retailer, nowSeconds())) {
        const auto wins = unpaidWins(*connection, retailer, *drawn);
        for (const auto& win : wins) state.unpaidWin += win.win;
        // The claim call sends this number: it must be the one that won.
        if (!wins.empty()) state.lastTicket = wins.front().number;
    }
    // With no win owed, the retailer's last live ticket of this game is shown. It stays empty when
    // there is none, or when the retailer has no balances row.
    if (state.lastTicket.empty()) {
        if (const auto kept = readLastTickets(*connection, retailer)) {
            state.lastTicket = kept->of(game).live.value_or("");
        }
    }
    return state;
}

// Pays the unpaid wins of the retailer's last drawn draw. They are read again inside the unit of
// work and not taken from a state shown earlier, so a second call finds them paid, pays 0 and just
// reports the balance.
DrawStorage::Credit SqlDrawStorage::takeWin(std::string_view game, std::string_view retailer) {
    return inBatch<Credit>(retailer, [&](SqlConnection& connection) -> Credit {
        const std::int64_t now = nowSeconds();
        std::int64_t paid = 0;
        if (const auto drawn = lastDrawnDraw(connection, game, retailer, nowSeconds())) {
            paid = pay(connection, retailer, unpaidWins(connection, retailer, *drawn), "take", now);
        }
        // Read after the payment, so that it already includes what was paid.
        const std::int64_t balance = SqlLedger::balance(connection, retailer);
        return {paid, balance};
    });
}

// Pays one ticket's win, whichever draw it was in. A number that is unknown, belongs to another
// retailer or game, is deleted, already paid or has no win gives no row, and the answer is then a
// payment of 0 with the current balance; the caller cannot tell these cases apart.
DrawStorage::Credit SqlDrawStorage::claimTicket(std::string_view game, std::string_view retailer,
                                                std::string_view number) {
    return inBatch<Credit>(retailer, [&](SqlConnection& connection) -> Credit {
        std::vector<UnpaidWin> wins;
        {
            auto ticket = connection.prepare(
                "SELECT number, win FROM tickets WHERE number = ?1 AND game = ?2 AND retailer = ?3 "
                "AND deleted IS NULL AND paid IS NULL AND win > 0");
            ticket.bind(1, number).bind(2, game).bind(3, retailer);
            if (ticket.step()) wins.push_back({ticket.text(0), ticket.int64(1)});
        }
        const std::int64_t paid = pay(connection, retailer, wins, "claim", nowSeconds());
        const std::int64_t balance = SqlLedger::balance(connection, retailer);
        return {paid, balance};
    });
}

// Takes back the retailer's newest ticket of the game and refunds its stake, as long as betting on
// its draw is open. The checks answer in the order unknown, already deleted, betting closed, not
// the last, and each refusal returns the balance with nothing written.
DrawStorage::Deletion SqlDrawStorage::deleteLastTicket(std::string_view game,
                                                       std::string_view retailer,
                                                       std::string_view number,
                                                       std::int64_t betCloseSeconds) {
    return inBatch<Deletion>(retailer, [&](SqlConnection& connection) -> Deletion {
        // Read before the refund, which is why the successful answer adds the stake to it: a
        // balance of 70 and a stake of 30 give 100.
        const std::int64_t balance = SqlLedger::balance(connection, retailer);
        // Only the newest ticket sold, deleted or not, may be taken back.
        auto kept = readLastTickets(connection, retailer).value_or(LastTickets{});
        std::int64_t stake = 0;
        {
            auto ticket = connection.prepare(
                "SELECT t.stake, t.deleted, d.closes, d.result FROM tickets t "
                "JOIN draws d ON d.id = t.draw WHERE t.number = ?1 AND t.game = ?2 AND t.retailer "
                "= "
                "?3");
            ticket.bind(1, number).bind(2, game).bind(3, retailer);
            if (!ticket.step()) return {DeleteOutcome::UnknownTicket, balance};
            if (!ticket.isNull(1)) return {DeleteOutcome::AlreadyDeleted, balance};
            const std::int64_t now = nowSeconds();
            // The limit is the same as for selling: with closing at 1000 and 10 seconds, a ticket
            // can be taken back at 989 but not at 990. A draw that already has its result is
            // closed whatever the clock says.
            if (!ticket.isNull(3) || now >= ticket.int64(2) - betCloseSeconds) {
                return {DeleteOutcome::BettingClosed, balance};
            }
            stake = ticket.int64(0);
        }
        // Compares with the newest ticket and not the newest live one; otherwise each deletion
        // would open the way to the ticket sold before it. A retailer without kept tickets ends
        // here as well.
        if (kept.of(game).newest != number) return {DeleteOutcome::NotLastTicket, balance};
        const std::int64_t now = nowSeconds();
        {
            // The row is marked and not removed. Counting, settling and paying pass over it, while
            // its number stays taken, so that a late retry of the sale is answered as Deleted
            // instead of being sold again.
            auto mark = connection.prepare("UPDATE tickets SET deleted = ?2 WHERE number = ?1");
            mark.bind(1, number).bind(2, now);
            mark.run();
        }
        const Storage::Entry refund{std::string(retailer), stake,
                                    "refund ticket " + std::string(number)};
        SqlLedger::apply(connection, std::span(&refund, 1), now);
        kept.newestDeleted(game);
        // Writes the last_tickets column alone, so it leaves the points of the same balances row
        // as the ledger's refund set them.
        writeLastTickets(connection, retailer, kept);
        return {DeleteOutcome::Deleted, balance + stake};
    });
}

namespace {

// ticketRow reads these columns by position, so adding or moving one here means changing the
// numbers there. Callers append their WHERE clause, for which the text ends in a space.
constexpr const char* kTicketColumns =
    "SELECT t.number, t.game, t.retailer, t.draw, d.closes, t.stake, d.result, t.win, "
    "t.deleted, t.paid, t.bets FROM tickets t JOIN draws d ON d.id = t.draw ";

DrawStorage::Ticket ticketRow(const SqlStatement& row) {
    DrawStorage::Ticket ticket;
    ticket.number = row.text(0);
    ticket.game = row.text(1);
    ticket.retailer = row.text(2);
    ticket.draw = row.int64(3);
    ticket.drawCloses = row.int64(4);
    ticket.stake = row.int64(5);
    ticket.result = optionalInt(row, 6);
    // A null win shows as 0, just like a lost ticket's; whether the draw has a result tells the
    // two apart.
    ticket.win = row.isNull(7) ? 0 : row.int64(7);
    ticket.deleted = !row.isNull(8);
    if (!row.isNull(9)) ticket.paidAt = row.int64(9);
    // Throws when the text cannot be read, so a single such ticket makes the whole list it belongs
    // to fail instead of appearing without bets.
    ticket.bets = storedBets(ticket.number, row.text(10));
    // Sorted so that equal sets of bets are shown alike, whatever order they were stored in.
    std::sort(ticket.bets.begin(), ticket.bets.end());
    return ticket;
}

}  // namespace

// Looks in all retailers' tickets and returns deleted ones too, marked as such. A number that
// exists under another game counts as not found.
std::optional<DrawStorage::Ticket> SqlDrawStorage::findTicket(std::string_view game,
                                                              std::string_view number) {
    auto connection = pool_.acquire();
    std::optional<Ticket> ticket;
    {
        auto query = connection->prepare(std::string(kTicketColumns) +
                                         "WHERE t.number = ?1 AND t.game = ?2");
        query.bind(1, number).bind(2, game);
        if (!query.step()) return std::nullopt;
        ticket = ticketRow(query);
    }
    return ticket;
}

std::vector<DrawStorage::Ticket> SqlDrawStorage::retailerTickets(
    std::string_view retailer, std::optional<std::string_view> game) {
    auto connection = pool_.acquire();
    std::vector<Ticket> tickets;
    {
        // A null ?2 stands for every game. The cast gives the parameter a type where it is only
        // tested for null, which PostgreSQL cannot work out from the test alone. Tickets sold in
        // the same second are kept in order by their rowid.
        auto query = connection->prepare(
            std::string(kTicketColumns) +
            "WHERE t.retailer = ?1 AND (CAST(?2 AS TEXT) IS NULL OR t.game = ?2) "
            "ORDER BY t.created, t.rowid");
        query.bind(1, retailer);
        if (game) {
            query.bind(2, *game);
        } else {
            query.bindNull(2);
        }
        while (query.step()) tickets.push_back(ticketRow(query));
    }
    return tickets;
}

// Lists the retailer's tickets, deleted ones included, whose draws close from `from` up to but not
// including `to`, in the order of sale.
std::vector<DrawStorage::Ticket> SqlDrawStorage::retailerTicketsClosing(std::string_view retailer,
                                                                        std::int64_t from,
                                                                        std::int64_t to) {
    auto connection = pool_.acquire();
    // The games and their tickets from one snapshot: a sale adds its game with its ticket.
    SqlTransaction transaction(*connection, SqlTransaction::Kind::Read);
    const auto kept = readLastTickets(*connection, retailer);
    if (!kept) return {};
    const std::vector<std::string> games = kept->games();
    // Without a game there is nothing to list, and the statement below would have an empty IN
    // list, which standard SQL does not allow.
    if (games.empty()) return {};
    // One range of the index by retailer, game and closing time per game.
    std::string names;
    for (std::size_t i = 0; i < games.size(); ++i) {
        if (i > 0) names += ", ";
        // ?1 to ?3 are the retailer and the two times, so the games start at ?4: two games give
        // "?4, ?5". The loop that binds them must use the same offset. The names themselves are
        // bound and never written into the SQL, whose text therefore varies only with the number
        // of games.
        names += '?' + std::to_string(i + 4);
    }
    auto query = connection->prepare(std::string(kTicketColumns) +
                                     "WHERE t.retailer = ?1 AND t.game IN (" + names +
                                     ") AND t.closes >= ?2 AND t.closes < ?3 "
                                     "ORDER BY t.created, t.rowid");
    query.bind(1, retailer).bind(2, from).bind(3, to);
    for (std::size_t i = 0; i < games.size(); ++i) {
        query.bind(static_cast<int>(i + 4), std::string_view(games[i]));
    }
    std::vector<Ticket> tickets;
    while (query.step()) tickets.push_back(ticketRow(query));
    return tickets;
}

}  // namespace dd::backoffice
