/*
 * Checks stored balances, tickets, last tickets and settled wins against each other by recomputing
 * them from the database rows. A run makes four passes inside one read transaction; each gathers
 * rows into maps, works out what they should say and hands every mismatch to one reporting method,
 * which counts it in the shared summary and prints a line. The passes run in a fixed order, and
 * later ones skip what an earlier one has already listed. A mismatch does not stop the run, but an
 * exception ends the transaction and reaches the caller.
 */
#include "backoffice/app/Verifier.h"

#include <map>
#include <vector>

#include "backoffice/draws/GameCatalog.h"
#include "backoffice/storage/LastTickets.h"
#include "backoffice/storage/TicketBets.h"

namespace dd::backoffice {
namespace {

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

std::string orNone(const std::optional<std::string>& number) {
    return number.value_or("none");
}

// Splits the drawn numbers at commas, or gives the single result when there is no text, so the
// list is never empty and callers may use front(). An empty piece becomes -1 to keep the later
// positions in place: "3,,7" gives 3, -1, 7. A piece that does not start with a number makes stoi
// throw, which ends the whole run.
std::vector<int> drawnValues(const std::string& numbers, std::int64_t result) {
    if (numbers.empty()) return {static_cast<int>(result)};
    std::vector<int> values;
    std::size_t start = 0;
    // The bound includes the text's size so that a trailing comma still yields its last empty
    // piece: "5," gives 5, -1.
    while (start <= numbers.size()) {
        const auto comma = numbers.find(',', start);
        const auto piece = numbers.substr(start, comma - start);
        values.push_back(piece.empty() ? -1 : std::stoi(piece));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return values;
}

}  // namespace

Verifier::Verifier(SqlConnection& connection, std::ostream& out)
    : connection_(connection), out_(out) {}

Verifier::Summary Verifier::run() {
    // Starting from zero lets the same object run again without adding to the earlier counts.
    summary_ = {};
    connection_.begin(SqlConnection::TransactionKind::Read);
    try {
        balances();
        tickets();
        lastTickets();
        settlements();
    } catch (...) {
        // Both ways out pass false, as the checks only read and have nothing to keep. The
        // transaction must end before the exception leaves, or it would stay open on a connection
        // this class does not own.
        connection_.end(false);
        throw;
    }
    connection_.end(false);
    return summary_;
}

void Verifier::disagree(const std::string& what) {
    ++summary_.disagreements;
    out_ << "disagreement: " << what << '\n';
}

void Verifier::balances() {
    // Subqueries rather than joins keep a retailer without ledger rows (sum 0) or without a
    // balance row (null) in the result, so that both are still checked.
    auto query = connection_.prepare(
        "SELECT r.id, (SELECT COALESCE(SUM(amount), 0) FROM ledger l WHERE l.retailer = r.id), "
        "(SELECT points FROM balances b WHERE b.retailer = r.id) FROM retailers r ORDER BY r.id");
    while (query.step()) {
        ++summary_.retailers;
        const std::string retailer = query.text(0);
        const std::int64_t sum = query.int64(1);
        if (sum < 0) {
            disagree("retailer " + quoted(retailer) + ": the ledger sums to " +
                     std::to_string(sum) + ", below zero");
        }
        // Separate from the test above, so a retailer whose sum is negative and differs from its
        // stored balance counts as two disagreements. A missing balance row is reported even when
        // the ledger sums to zero.
        if (query.isNull(2)) {
            disagree("retailer " + quoted(retailer) + ": no stored balance");
        } else if (query.int64(2) != sum) {
            disagree("retailer " + quoted(retailer) + ": stored balance " +
                     std::to_string(query.int64(2)) + ", ledger sum " + std::to_string(sum));
        }
    }
}

void Verifier::tickets() {
    // Each ticket's own ledger entries, by reason: one stake, a refund when deleted, a win when
    // paid, and nothing twice.
    std::map<std::string, std::vector<std::pair<std::string, std::int64_t>>> entries;
    {
        auto query = connection_.prepare(
            "SELECT reason, amount FROM ledger WHERE reason LIKE 'stake ticket %' "
            "OR reason LIKE 'refund ticket %' OR reason LIKE 'win ticket %'");
        constexpr std::string_view kTicket = " ticket ";
        while (query.step()) {
            const std::string reason = query.text(0);
            const auto at = reason.find(kTicket);
            // Splits the reason around the separator: "win ticket 17" files the kind "win" and its
            // amount under ticket "17".
            entries[reason.substr(at + kTicket.size())].emplace_back(reason.substr(0, at),
                                                                     query.int64(1));
        }
    }
    auto query = connection_.prepare(
        "SELECT t.number, t.stake, t.deleted, t.paid, t.win, t.bets, t.retailer FROM tickets t "
        "ORDER BY t.number");
    while (query.step()) {
        ++summary_.tickets;
        const std::string number = query.text(0);
        const std::string which = "ticket " + number + " of " + quoted(query.text(6));
        const std::int64_t stake = query.int64(1);
        if (const auto bets = parseBets(query.text(5)); !bets) {
            disagree(which + ": its bets " + quoted(query.text(5)) + " cannot be read");
        } else {
            std::int64_t sum = 0;
            for (const auto& bet : *bets) sum += bet.second;
            if (sum != stake) {
                disagree(which + ": stake " + std::to_string(stake) + ", its bets sum to " +
                         std::to_string(sum));
            }
        }
        // What the ledger should hold for this ticket, by kind. With a stake of 50 that is stake
        // -50, plus refund 50 once deleted, plus the win once paid.
        std::map<std::string, std::int64_t> expected{{"stake", -stake}};
        if (!query.isNull(2)) expected["refund"] = stake;
        if (!query.isNull(3)) expected["win"] = query.isNull(4) ? 0 : query.int64(4);
        std::map<std::string, int> seen;
        // Looking up the number creates an empty list for a ticket without entries, so its missing
        // stake is found below.
        for (const auto& [kind, amount] : entries[number]) {
            ++seen[kind];
            const auto wanted = expected.find(kind);
            if (wanted == expected.end() || wanted->second != amount) {
                disagree(which + ": ledger entry '" + kind + " ticket " + number + "' of " +
                         std::to_string(amount) + " does not belong to it");
            }
        }
        for (const auto& [kind, amount] : expected) {
            // An expected amount of zero needs no entry, as with a paid ticket that won nothing.
            // An entry with a wrong amount still counts as seen, so it is reported above but not
            // again as missing.
            if (seen[kind] == 0 && amount != 0) {
                disagree(which + ": no '" + kind + " ticket " + number + "' ledger entry");
            }
            if (seen[kind] > 1) {
                disagree(which + ": '" + kind + " ticket " + number + "' entered " +
                         std::to_string(seen[kind]) + " times");
            }
        }
        // Removing each ticket's entries as it is checked leaves only those whose ticket is not in
        // the table, which the loop below reports.
        entries.erase(number);
    }
    for (const auto& [number, kinds] : entries) {
        disagree("ledger entries name ticket " + number + ", which does not exist");
    }
}

void Verifier::lastTickets() {
    // Per retailer and game, from the tickets in the order sold: the newest, and the two newest
    // live ones, newest first.
    struct Sold {
        std::string newest;
        std::vector<std::string> live;
    };
    std::map<std::pair<std::string, std::string>, Sold> sold;
    {
        auto query = connection_.prepare(
            "SELECT retailer, game, number, deleted FROM tickets ORDER BY rowid");
        while (query.step()) {
            // The newest ticket is recorded before the deleted test, so it may be a deleted one.
            // If tickets 1, 2 and 3 are sold and 3 is then deleted, newest is 3 and live holds 2,
            // 1.
            Sold& games = sold[{query.text(0), query.text(1)}];
            games.newest = query.text(2);
            if (!query.isNull(3)) continue;
            games.live.insert(games.live.begin(), games.newest);
            if (games.live.size() > 2) games.live.pop_back();
        }
    }
    std::map<std::string, std::optional<LastTickets>> kept;
    {
        auto query = connection_.prepare("SELECT retailer, last_tickets FROM balances");
        while (query.step()) {
            const std::string retailer = query.text(0);
            // A text that cannot be read stays in the map as an empty optional, which both loops
            // below skip.
            kept[retailer] = LastTickets::parse(query.text(1));
            if (!kept[retailer]) {
                disagree("retailer " + quoted(retailer) + ": its last tickets " +
                         quoted(query.text(1)) + " cannot be read");
            }
        }
    }
    // Two absent values agree; a value on one side only is a disagreement and prints "none" for
    // the other.
    const auto compare = [&](const std::string& which, const char* what,
                             const std::optional<std::string>& stored,
                             const std::optional<std::string>& real) {
        if (stored == real) return;
        disagree(which + ": the " + what + " is kept as " + orNone(stored) + ", the tickets say " +
                 orNone(real));
    };
    for (const auto& [key, games] : sold) {
        const auto& [retailer, game] = key;
        const auto found = kept.find(retailer);
        // A retailer with no balance is listed by the balances' check; one whose text cannot be
        // read, above.
        if (found == kept.end() || !found->second) continue;
        const LastTickets::OfGame stored = found->second->of(game);
        const std::string which = "retailer " + quoted(retailer) + ", game " + game;
        const std::vector<std::string>& newestLive = games.live;
        const auto live = [&newestLive](std::size_t i) {
            return i < newestLive.size() ? std::optional(newestLive[i]) : std::nullopt;
        };
        compare(which, "newest ticket", stored.newest, games.newest);
        compare(which, "newest live ticket", stored.live, live(0));
        // Kept only until the newest is taken back, when it becomes the newest live one.
        if (live(0) == games.newest) {
            compare(which, "live ticket before the newest", stored.previousLive, live(1));
        }
    }
    // The opposite direction: the loop above starts from sold tickets and cannot notice a kept
    // game that has none.
    for (const auto& [retailer, tickets] : kept) {
        if (!tickets) continue;
        for (const std::string& game : tickets->games()) {
            if (!sold.contains({retailer, game})) {
                disagree("retailer " + quoted(retailer) + ", game " + game +
                         ": last tickets are kept, but it holds no ticket of the game");
            }
        }
    }
}

void Verifier::settlements() {
    std::map<std::string, std::vector<std::int64_t>> payouts;
    {
        auto query =
            connection_.prepare("SELECT game, multiplier FROM game_payouts ORDER BY game, cell");
        while (query.step()) payouts[query.text(0)].push_back(query.int64(1));
    }
    auto draws = connection_.prepare(
        "SELECT id, game, result, numbers FROM draws WHERE result IS NOT NULL ORDER BY id");
    struct Drawn {
        std::int64_t id;
        std::string game;
        std::vector<int> values;
    };
    std::vector<Drawn> drawn;
    while (draws.step()) {
        // Null numbers are passed as empty text, which makes the result column the only drawn
        // value.
        drawn.push_back({draws.int64(0), draws.text(1),
                         drawnValues(draws.isNull(3) ? "" : draws.text(3), draws.int64(2))});
    }
    for (const Drawn& draw : drawn) {
        ++summary_.draws;
        const GameDefinition* game = GameCatalog::find(draw.game);
        if (!game) {
            disagree("draw " + std::to_string(draw.id) + ": unknown game " + quoted(draw.game));
            continue;
        }
        // A game without payout rows gets an empty table here.
        const auto& table = payouts[draw.game];
        std::map<std::string, std::int64_t> wins;
        std::map<std::string, std::int64_t> stored;
        auto tickets = connection_.prepare(
            "SELECT number, win, bets FROM tickets WHERE draw = ?1 AND deleted IS NULL");
        tickets.bind(1, draw.id);
        while (tickets.step()) {
            const std::string number = tickets.text(0);
            // A win that was never settled becomes -1, which differs from a recomputed 0, so a
            // losing ticket left unsettled is reported too.
            stored[number] = tickets.isNull(1) ? -1 : tickets.int64(1);
            // Creates the ticket's total at 0 before its bets are read, so a ticket with no
            // winning bet is still compared below.
            auto& win = wins[number];
            // A text that cannot be read is reported with the ticket's stake.
            for (const auto& [cell, amount] : parseBets(tickets.text(2)).value_or(TicketBets{})) {
                if (game->lottery) {
                    win += game->lottery->win(cell, amount, draw.values, table);
                } else if (cell == draw.values.front()) {
                    const auto index = static_cast<std::size_t>(cell);
                    win += amount * (index < table.size() ? table[index] : 0);
                }
            }
        }
        // The comparison uses the present multipliers, so a table changed after settlement shows
        // up here: a win settled at 90 with multiplier 9 is listed once that multiplier is 8, as
        // the bets now give 80.
        for (const auto& [number, win] : wins) {
            if (stored[number] != win) {
                disagree("ticket " + number + " of draw " + std::to_string(draw.id) + ": settled " +
                         (stored[number] < 0 ? std::string("never")
                                             : "at " + std::to_string(stored[number])) +
                         ", its bets win " + std::to_string(win) + " under today's payout table");
            }
        }
    }
}

}  // namespace dd::backoffice
