/*
 * Holds the SQL scripts that take an SQLite database from an empty file to its present layout, and
 * hands them out as one shared SqlSchema together with a query that tells whether the file has
 * been set up before. A script's place in the array is its version number, so a database at
 * version 9 still needs the tenth and eleventh scripts, in that order. Later scripts rely on what
 * earlier ones left behind: they move data, replace triggers and drop indexes by name. Changing or
 * reordering an entry would therefore break databases that stopped at different versions.
 */
#include "backoffice/storage/SqliteSchema.h"

#include <array>

namespace dd::backoffice {
namespace {

// Step N brings the schema from version N-1 to N. Steps are never edited once released;
// changes come as new steps.
constexpr std::array kSqliteSteps = {
    R"sql(
CREATE TABLE agents (
    id TEXT PRIMARY KEY NOT NULL,
    created INTEGER NOT NULL
);
CREATE TABLE retailers (
    id TEXT PRIMARY KEY NOT NULL,
    agent TEXT NOT NULL REFERENCES agents(id),
    password_hash TEXT NOT NULL,
    active INTEGER NOT NULL DEFAULT 1 CHECK (active IN (0, 1)),
    created INTEGER NOT NULL
);
CREATE TABLE ledger (
    id INTEGER PRIMARY KEY,
    retailer TEXT NOT NULL REFERENCES retailers(id),
    amount INTEGER NOT NULL CHECK (amount <> 0),
    reason TEXT NOT NULL,
    created INTEGER NOT NULL
);
CREATE INDEX ledger_by_retailer ON ledger(retailer, amount);
-- The ledger is the record of money: entries are only ever added, and never overdraw.
CREATE TRIGGER ledger_no_overdraft BEFORE INSERT ON ledger
WHEN (SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE retailer = NEW.retailer) + NEW.amount < 0
BEGIN SELECT RAISE(ABORT, 'ledger entry would take the balance below zero'); END;
CREATE TRIGGER ledger_no_update BEFORE UPDATE ON ledger
BEGIN SELECT RAISE(ABORT, 'ledger entries cannot be changed'); END;
CREATE TRIGGER ledger_no_delete BEFORE DELETE ON ledger
BEGIN SELECT RAISE(ABORT, 'ledger entries cannot be deleted'); END;
CREATE TABLE sessions (
    retailer TEXT NOT NULL REFERENCES retailers(id),
    address TEXT NOT NULL,
    device TEXT NOT NULL,
    memory_mb TEXT NOT NULL,
    signed_in INTEGER NOT NULL,
    PRIMARY KEY (retailer, address)
);
)sql",
    R"sql(
CREATE TABLE game_payouts (
    game TEXT NOT NULL,
    cell INTEGER NOT NULL CHECK (cell >= 0),
    multiplier INTEGER NOT NULL CHECK (multiplier >= 0),
    PRIMARY KEY (game, cell)
);
CREATE TABLE draws (
    id INTEGER PRIMARY KEY,
    game TEXT NOT NULL,
    closes INTEGER NOT NULL,
    result INTEGER CHECK (result IS NULL OR result >= 0),
    drawn INTEGER,
    UNIQUE (game, closes)
);
CREATE INDEX draws_open ON draws(game, result, closes);
-- Results are written once, when the draw closes.
CREATE TRIGGER draws_result_once BEFORE UPDATE OF result ON draws
WHEN OLD.result IS NOT NULL
BEGIN SELECT RAISE(ABORT, 'a draw result cannot be changed'); END;
CREATE TABLE test_results (
    game TEXT PRIMARY KEY NOT NULL,
    cell INTEGER NOT NULL CHECK (cell >= 0),
    created INTEGER NOT NULL
);
CREATE TABLE ticket_numbers (
    number TEXT PRIMARY KEY NOT NULL,
    game TEXT NOT NULL,
    retailer TEXT NOT NULL REFERENCES retailers(id),
    issued INTEGER NOT NULL
);
CREATE TABLE tickets (
    number TEXT PRIMARY KEY NOT NULL REFERENCES ticket_numbers(number),
    game TEXT NOT NULL,
    draw INTEGER NOT NULL REFERENCES draws(id),
    retailer TEXT NOT NULL REFERENCES retailers(id),
    stake INTEGER NOT NULL CHECK (stake > 0),
    bets TEXT NOT NULL,
    device TEXT NOT NULL,
    created INTEGER NOT NULL,
    deleted INTEGER,
    win INTEGER,
    paid INTEGER,
    paid_by TEXT
);
CREATE INDEX tickets_by_retailer ON tickets(retailer, game);
CREATE INDEX tickets_by_draw ON tickets(draw);
CREATE TABLE ticket_bets (
    ticket TEXT NOT NULL REFERENCES tickets(number),
    cell INTEGER NOT NULL CHECK (cell >= 0),
    amount INTEGER NOT NULL CHECK (amount > 0),
    PRIMARY KEY (ticket, cell)
);
)sql",
    R"sql(
-- Lottery draws hold several values (one per set); result keeps the first.
ALTER TABLE draws ADD COLUMN numbers TEXT;
CREATE TRIGGER draws_numbers_once BEFORE UPDATE OF numbers ON draws
WHEN OLD.numbers IS NOT NULL
BEGIN SELECT RAISE(ABORT, 'a draw result cannot be changed'); END;
ALTER TABLE test_results ADD COLUMN numbers TEXT;
)sql",
    R"sql(
-- Each retailer's running balance, moved by the ledger itself: every entry changes it in the
-- entry's own transaction, and its check refuses an entry that would take it below zero. The
-- ledger stays the record; the stored balance spares summing it on every call.
CREATE TABLE balances (
    retailer TEXT PRIMARY KEY NOT NULL REFERENCES retailers(id),
    points INTEGER NOT NULL CHECK (points >= 0)
);
INSERT INTO balances (retailer, points)
SELECT id, (SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE ledger.retailer = retailers.id)
FROM retailers;
CREATE TRIGGER retailers_open_balance AFTER INSERT ON retailers
BEGIN INSERT INTO balances (retailer, points) VALUES (NEW.id, 0); END;
DROP TRIGGER ledger_no_overdraft;
CREATE TRIGGER ledger_moves_balance AFTER INSERT ON ledger
BEGIN UPDATE balances SET points = points + NEW.amount WHERE retailer = NEW.retailer; END;
-- A ticket carries its draw's closing time, so that a retailer's last drawn draw is found by
-- walking their newest tickets rather than sorting all of them.
ALTER TABLE tickets ADD COLUMN closes INTEGER;
UPDATE tickets SET closes = (SELECT closes FROM draws WHERE draws.id = tickets.draw);
CREATE INDEX tickets_by_retailer_draw ON tickets(retailer, draw, deleted);
CREATE INDEX tickets_live_by_closes ON tickets(retailer, game, closes) WHERE deleted IS NULL;
CREATE INDEX tickets_unpaid_wins ON tickets(retailer, draw)
WHERE deleted IS NULL AND paid IS NULL AND win > 0;
)sql",
    R"sql(
-- Each retailer's one live session: the hash of its cookie (never the cookie), and the device
-- and address it was opened from.
CREATE TABLE live_sessions (
    retailer TEXT PRIMARY KEY NOT NULL REFERENCES retailers(id),
    token_hash TEXT NOT NULL,
    device TEXT NOT NULL,
    address TEXT NOT NULL,
    signed_in INTEGER NOT NULL,
    last_seen INTEGER NOT NULL
);
-- Failed sign-ins per id and address (scope 0), per address (1) and per id (2); the key
-- column a scope does not use holds ''. Ids are any text, so no foreign key.
CREATE TABLE signin_failures (
    scope INTEGER NOT NULL CHECK (scope IN (0, 1, 2)),
    retailer TEXT NOT NULL,
    address TEXT NOT NULL,
    failures INTEGER NOT NULL CHECK (failures > 0),
    last_failure INTEGER NOT NULL,
    PRIMARY KEY (scope, retailer, address)
);
CREATE INDEX signin_failures_by_age ON signin_failures(last_failure);
-- Transfers between retailers: the sender is debited when one is sent; it is decided once.
CREATE TABLE transfers (
    id INTEGER PRIMARY KEY,
    sender TEXT NOT NULL REFERENCES retailers(id),
    receiver TEXT NOT NULL REFERENCES retailers(id),
    points INTEGER NOT NULL CHECK (points > 0),
    status TEXT NOT NULL CHECK (status IN ('PENDING', 'ACCEPTED', 'REJECTED', 'CANCELLED')),
    created INTEGER NOT NULL,
    decided INTEGER,
    CHECK (sender <> receiver)
);
CREATE INDEX transfers_by_sender ON transfers(sender, id);
CREATE INDEX transfers_by_receiver ON transfers(receiver, id);
CREATE TRIGGER transfers_decided_once BEFORE UPDATE OF status ON transfers
WHEN OLD.status <> 'PENDING'
BEGIN SELECT RAISE(ABORT, 'a transfer is decided once'); END;
CREATE TABLE commission_rates (
    retailer TEXT PRIMARY KEY NOT NULL REFERENCES retailers(id),
    basis_points INTEGER NOT NULL CHECK (basis_points BETWEEN 0 AND 10000)
);
-- The reports read a retailer's ledger by time.
CREATE INDEX ledger_by_retailer_time ON ledger(retailer, created, amount);
)sql",
    R"sql(
-- The ledger totals of spans of time that have ended, kept as the reports read them, with the
-- balance at each span's end: an ended span never changes, entries being written at the time
-- they are made, so a report over a year reads a row a day rather than every entry.
CREATE TABLE ledger_spans (
    retailer TEXT NOT NULL REFERENCES retailers(id),
    span_start INTEGER NOT NULL,
    span_end INTEGER NOT NULL,
    stakes INTEGER NOT NULL,
    refunds INTEGER NOT NULL,
    tickets INTEGER NOT NULL,
    wins INTEGER NOT NULL,
    purchases INTEGER NOT NULL,
    entries INTEGER NOT NULL,
    closing INTEGER NOT NULL,
    PRIMARY KEY (retailer, span_start, span_end)
);
CREATE INDEX ledger_spans_by_end ON ledger_spans(retailer, span_end);
)sql",
    R"sql(
-- The secret key of the check that ticket numbers carry: a number issued by any back office on
-- this database shows by it which retailer and game it was issued for, so issuing one writes
-- nothing; ticket_numbers keeps the numbers of saved tickets (and of those issued before).
CREATE TABLE ticket_number_key (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    secret TEXT NOT NULL
);
INSERT INTO ticket_number_key (id, secret) VALUES (1, lower(hex(randomblob(32))));
)sql",
    R"sql(
-- The ledger by retailer and time serves every read by retailer; the older index by retailer
-- and amount only cost every entry one more page to write.
DROP INDEX ledger_by_retailer;
)sql",
    R"sql(
-- A retailer's tickets of one draw are counted in the index of live tickets by closing time:
-- this one only cost every sale one more page to write.
DROP INDEX tickets_by_retailer_draw;
)sql",
    R"sql(
-- A ticket's row holds its bets ("cell:amount," each), which ticket_bets only repeated at a row
-- and an index entry per bet of every sale. It goes once it is seen to hold exactly what the
-- tickets hold: as many bets as each ticket's text, each of them in the text.
CREATE TEMP TABLE bets_agree (
    agree INTEGER NOT NULL CONSTRAINT ticket_bets_repeat_the_tickets_bets CHECK (agree)
);
INSERT INTO bets_agree SELECT NOT EXISTS (
    SELECT 1 FROM tickets t
    WHERE (SELECT COUNT(*) FROM ticket_bets b WHERE b.ticket = t.number)
              <> length(t.bets) - length(replace(t.bets, ',', ''))
       OR EXISTS (SELECT 1 FROM ticket_bets b WHERE b.ticket = t.number
                  AND instr(',' || t.bets, ',' || b.cell || ':' || b.amount || ',') = 0));
DROP TABLE temp.bets_agree;
DROP TABLE ticket_bets;
-- A number is unique by the tickets' key; one that carries its check has no ticket_numbers row
-- (which keeps the numbers issued ahead by older builds), so the foreign key goes. The table is
-- rebuilt without it, keeping every row's rowid (the order of a retailer's tickets), its
-- indexes made again; nothing refers to tickets once ticket_bets is gone.
CREATE TABLE tickets_rebuilt (
    number TEXT PRIMARY KEY NOT NULL,
    game TEXT NOT NULL,
    draw INTEGER NOT NULL REFERENCES draws(id),
    retailer TEXT NOT NULL REFERENCES retailers(id),
    stake INTEGER NOT NULL CHECK (stake > 0),
    bets TEXT NOT NULL,
    device TEXT NOT NULL,
    created INTEGER NOT NULL,
    deleted INTEGER,
    win INTEGER,
    paid INTEGER,
    paid_by TEXT,
    closes INTEGER
);
INSERT INTO tickets_rebuilt (rowid, number, game, draw, retailer, stake, bets, device, created,
                             deleted, win, paid, paid_by, closes)
SELECT rowid, number, game, draw, retailer, stake, bets, device, created, deleted, win, paid,
       paid_by, closes
FROM tickets ORDER BY rowid;
DROP TABLE tickets;
ALTER TABLE tickets_rebuilt RENAME TO tickets;
CREATE INDEX tickets_by_retailer ON tickets(retailer, game);
CREATE INDEX tickets_by_draw ON tickets(draw);
CREATE INDEX tickets_live_by_closes ON tickets(retailer, game, closes) WHERE deleted IS NULL;
CREATE INDEX tickets_unpaid_wins ON tickets(retailer, draw)
WHERE deleted IS NULL AND paid IS NULL AND win > 0;
)sql",
    R"sql(
-- Each retailer's newest tickets of each game are kept in their balances row, which every sale
-- writes anyway through its ledger entry (see LastTickets: a JSON object of game to [newest,
-- newest live, the live one before it]), so that a sale no longer writes an index of every
-- ticket by retailer. Filled from the tickets stored, by the order they were sold in.
ALTER TABLE balances ADD COLUMN last_tickets TEXT NOT NULL DEFAULT '{}';
UPDATE balances SET last_tickets = (
    SELECT json_group_object(g.game, json_array(
        (SELECT number FROM tickets t WHERE t.retailer = g.retailer AND t.game = g.game
         ORDER BY rowid DESC LIMIT 1),
        (SELECT number FROM tickets t WHERE t.retailer = g.retailer AND t.game = g.game
         AND t.deleted IS NULL ORDER BY rowid DESC LIMIT 1),
        (SELECT number FROM tickets t WHERE t.retailer = g.retailer AND t.game = g.game
         AND t.deleted IS NULL ORDER BY rowid DESC LIMIT 1 OFFSET 1)))
    FROM (SELECT DISTINCT retailer, game FROM tickets WHERE retailer = balances.retailer) g)
WHERE EXISTS (SELECT 1 FROM tickets WHERE retailer = balances.retailer);
-- Every retailer and game of the tickets must be found kept, by its newest ticket; the step
-- fails otherwise (a ticket whose retailer has no balance, say), leaving the database as it was.
CREATE TEMP TABLE last_tickets_agree (
    agree INTEGER NOT NULL CONSTRAINT every_retailers_last_tickets_are_kept CHECK (agree)
);
INSERT INTO last_tickets_agree SELECT NOT EXISTS (
    SELECT 1 FROM (SELECT DISTINCT retailer, game FROM tickets) g
    WHERE NOT EXISTS (
        SELECT 1 FROM balances b, json_each(b.last_tickets) kept
        WHERE b.retailer = g.retailer AND kept.key = g.game
          AND json_extract(kept.value, '$[0]') = (
              SELECT number FROM tickets t WHERE t.retailer = g.retailer AND t.game = g.game
              ORDER BY rowid DESC LIMIT 1)));
DROP TABLE temp.last_tickets_agree;
-- A retailer's tickets (the shift's report, the tickets command) and their live ones by
-- closing time are both read through one index by retailer, game and closing time.
CREATE INDEX tickets_by_retailer_closes ON tickets(retailer, game, closes, deleted);
DROP INDEX tickets_live_by_closes;
DROP INDEX tickets_by_retailer;
)sql",
};

}  // namespace

// From the fourth step on, a retailer's balance is guarded by two triggers and a check. Adding a
// retailer opens a balances row at 0, and each ledger insert then adds its amount to that row.
// With 50 points stored, an entry of -70 would make the row -20, so CHECK (points >= 0) fails and
// the ledger insert fails with it. The UPDATE in ledger_moves_balance changes nothing when the row
// is absent, and raises no error, so a retailer without a balances row would gain ledger entries
// that no balance reflects. Keep retailers_open_balance in place whenever these tables are
// rebuilt.
const SqlSchema& sqliteSchema() {
    // The query reads sqlite_master, which every SQLite file has, so it also works on an empty
    // one: it gives one row if schema_version exists and none otherwise. In the tenth step, a
    // false NOT EXISTS is stored as 0 and the CHECK turns it into an error, before ticket_bets is
    // dropped. For bets '3:10,7:5,' the length is 9, or 7 without commas, so two ticket_bets rows
    // are expected, and ',3:10,' must occur in ',3:10,7:5,'. The comma put in front keeps a bet
    // 3:10 from matching inside 13:10. ticket_bets goes before tickets because it refers to it.
    static const SqlSchema instance(
        kSqliteSteps,
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'");
    // The instance is built on the first call, once even if several threads arrive together, and
    // the reference stays good until the program ends. The last step shows why the tenth copies
    // rowids: it takes the highest rowid as the newest ticket. If a retailer sold A, B and C in
    // one game and C was deleted, last_tickets holds [C, B, A] for that game: newest, newest live,
    // and the live one before it. With only A sold and still live it holds [A, A, null]. A rebuild
    // of tickets that renumbered its rows in another order would make these answers wrong.
    return instance;
}

}  // namespace dd::backoffice
