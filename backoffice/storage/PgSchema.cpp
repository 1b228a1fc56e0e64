/*
 * Holds the PostgreSQL schema as an ordered list of SQL steps and hands it out as one shared
 * SqlSchema. Later steps alter or drop what earlier ones made, so they only work in the listed
 * order. Triggers and checks keep the money rules in the database: inserting a retailer opens its
 * balances row, and inserting a ledger entry moves that balance. The sell_ticket function relies
 * on this: with 100 points and a stake of 30 it inserts a ledger entry of -30, the trigger leaves
 * 70 stored, and the function takes 30 off its own copy to answer 70. Changes to polled tables
 * also fire the announcing trigger.
 */
#include "backoffice/storage/PgSchema.h"

#include <array>

namespace dd::backoffice {
namespace {

// Steps are never edited once released; changes come as new steps. Times are Unix seconds,
// points and counts 64-bit, as in the embedded schema; `rowid` keeps insertion order where the
// embedded tables have their own.
constexpr std::array kSteps = {
    R"sql(
CREATE FUNCTION refuse_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN RAISE EXCEPTION '% cannot be changed', TG_ARGV[0]; END $$;
CREATE TABLE agents (
    id TEXT PRIMARY KEY NOT NULL,
    created BIGINT NOT NULL
);
CREATE TABLE retailers (
    id TEXT PRIMARY KEY NOT NULL,
    agent TEXT NOT NULL REFERENCES agents(id),
    password_hash TEXT NOT NULL,
    active BIGINT NOT NULL DEFAULT 1 CHECK (active IN (0, 1)),
    created BIGINT NOT NULL
);
CREATE TABLE ledger (
    id BIGSERIAL PRIMARY KEY,
    retailer TEXT NOT NULL REFERENCES retailers(id),
    amount BIGINT NOT NULL CHECK (amount <> 0),
    reason TEXT NOT NULL,
    created BIGINT NOT NULL
);
CREATE INDEX ledger_by_retailer ON ledger(retailer, amount);
-- The ledger is the record of money: entries are only ever added. Each retailer's running
-- balance moves with every entry, in the entry's transaction, and its check refuses an entry
-- that would take it below zero.
CREATE TABLE balances (
    retailer TEXT PRIMARY KEY NOT NULL REFERENCES retailers(id),
    points BIGINT NOT NULL CHECK (points >= 0)
);
CREATE FUNCTION open_balance() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN INSERT INTO balances (retailer, points) VALUES (NEW.id, 0); RETURN NEW; END $$;
CREATE TRIGGER retailers_open_balance AFTER INSERT ON retailers
FOR EACH ROW EXECUTE FUNCTION open_balance();
CREATE FUNCTION move_balance() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE balances SET points = points + NEW.amount WHERE retailer = NEW.retailer;
    RETURN NEW;
END $$;
CREATE TRIGGER ledger_moves_balance AFTER INSERT ON ledger
FOR EACH ROW EXECUTE FUNCTION move_balance();
CREATE TRIGGER ledger_no_update BEFORE UPDATE OR DELETE ON ledger
FOR EACH ROW EXECUTE FUNCTION refuse_change('ledger entries');
CREATE TRIGGER ledger_no_truncate BEFORE TRUNCATE ON ledger
FOR EACH STATEMENT EXECUTE FUNCTION refuse_change('ledger entries');
CREATE TABLE sessions (
    retailer TEXT NOT NULL REFERENCES retailers(id),
    address TEXT NOT NULL,
    device TEXT NOT NULL,
    memory_mb TEXT NOT NULL,
    signed_in BIGINT NOT NULL,
    PRIMARY KEY (retailer, address)
);
CREATE TABLE game_payouts (
    game TEXT NOT NULL,
    cell BIGINT NOT NULL CHECK (cell >= 0),
    multiplier BIGINT NOT NULL CHECK (multiplier >= 0),
    PRIMARY KEY (game, cell)
);
-- Lottery draws hold several values (one per set); result keeps the first.
CREATE TABLE draws (
    id BIGSERIAL PRIMARY KEY,
    game TEXT NOT NULL,
    closes BIGINT NOT NULL,
    result BIGINT CHECK (result IS NULL OR result >= 0),
    drawn BIGINT,
    numbers TEXT,
    UNIQUE (game, closes)
);
CREATE INDEX draws_open ON draws(game, result, closes);
-- Results are written once, when the draw closes.
CREATE FUNCTION result_once() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF (OLD.result IS NOT NULL AND NEW.result IS DISTINCT FROM OLD.result)
       OR (OLD.numbers IS NOT NULL AND NEW.numbers IS DISTINCT FROM OLD.numbers) THEN
        RAISE EXCEPTION 'a draw result cannot be changed';
    END IF;
    RETURN NEW;
END $$;
CREATE TRIGGER draws_result_once BEFORE UPDATE ON draws
FOR EACH ROW EXECUTE FUNCTION result_once();
CREATE TRIGGER draws_no_delete BEFORE DELETE ON draws
FOR EACH ROW EXECUTE FUNCTION refuse_change('draws');
CREATE TABLE test_results (
    game TEXT PRIMARY KEY NOT NULL,
    cell BIGINT NOT NULL CHECK (cell >= 0),
    created BIGINT NOT NULL,
    numbers TEXT
);
CREATE TABLE ticket_numbers (
    number TEXT PRIMARY KEY NOT NULL,
    game TEXT NOT NULL,
    retailer TEXT NOT NULL REFERENCES retailers(id),
    issued BIGINT NOT NULL
);
CREATE TABLE tickets (
    rowid BIGSERIAL UNIQUE,
    number TEXT PRIMARY KEY NOT NULL REFERENCES ticket_numbers(number),
    game TEXT NOT NULL,
    draw BIGINT NOT NULL REFERENCES draws(id),
    retailer TEXT NOT NULL REFERENCES retailers(id),
    stake BIGINT NOT NULL CHECK (stake > 0),
    bets TEXT NOT NULL,
    device TEXT NOT NULL,
    created BIGINT NOT NULL,
    deleted BIGINT,
    win BIGINT,
    paid BIGINT,
    paid_by TEXT,
    closes BIGINT
);
CREATE INDEX tickets_by_retailer ON tickets(retailer, game, rowid);
CREATE INDEX tickets_by_draw ON tickets(draw);
CREATE INDEX tickets_by_retailer_draw ON tickets(retailer, draw, deleted);
CREATE INDEX tickets_live_by_closes ON tickets(retailer, game, closes) WHERE deleted IS NULL;
CREATE INDEX tickets_unpaid_wins ON tickets(retailer, draw)
WHERE deleted IS NULL AND paid IS NULL AND win > 0;
CREATE TABLE ticket_bets (
    ticket TEXT NOT NULL REFERENCES tickets(number),
    cell BIGINT NOT NULL CHECK (cell >= 0),
    amount BIGINT NOT NULL CHECK (amount > 0),
    PRIMARY KEY (ticket, cell)
);
)sql",
    R"sql(
-- Each retailer's one live session: the hash of its cookie (never the cookie), and the device
-- and address it was opened from.
CREATE TABLE live_sessions (
    retailer TEXT PRIMARY KEY NOT NULL REFERENCES retailers(id),
    token_hash TEXT NOT NULL,
    device TEXT NOT NULL,
    address TEXT NOT NULL,
    signed_in BIGINT NOT NULL,
    last_seen BIGINT NOT NULL
);
-- Failed sign-ins per id and address (scope 0), per address (1) and per id (2); the key
-- column a scope does not use holds ''. Ids are any text, so no foreign key.
CREATE TABLE signin_failures (
    scope BIGINT NOT NULL CHECK (scope IN (0, 1, 2)),
    retailer TEXT NOT NULL,
    address TEXT NOT NULL,
    failures BIGINT NOT NULL CHECK (failures > 0),
    last_failure BIGINT NOT NULL,
    PRIMARY KEY (scope, retailer, address)
);
CREATE INDEX signin_failures_by_age ON signin_failures(last_failure);
-- Transfers between retailers: the sender is debited when one is sent; it is decided once.
CREATE TABLE transfers (
    id BIGSERIAL PRIMARY KEY,
    sender TEXT NOT NULL REFERENCES retailers(id),
    receiver TEXT NOT NULL REFERENCES retailers(id),
    points BIGINT NOT NULL CHECK (points > 0),
    status TEXT NOT NULL CHECK (status IN ('PENDING', 'ACCEPTED', 'REJECTED', 'CANCELLED')),
    created BIGINT NOT NULL,
    decided BIGINT,
    CHECK (sender <> receiver)
);
CREATE INDEX transfers_by_sender ON transfers(sender, id);
CREATE INDEX transfers_by_receiver ON transfers(receiver, id);
CREATE FUNCTION decided_once() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF OLD.status <> 'PENDING' AND NEW.status IS DISTINCT FROM OLD.status THEN
        RAISE EXCEPTION 'a transfer is decided once';
    END IF;
    RETURN NEW;
END $$;
CREATE TRIGGER transfers_decided_once BEFORE UPDATE ON transfers
FOR EACH ROW EXECUTE FUNCTION decided_once();
CREATE TABLE commission_rates (
    retailer TEXT PRIMARY KEY NOT NULL REFERENCES retailers(id),
    basis_points BIGINT NOT NULL CHECK (basis_points BETWEEN 0 AND 10000)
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
    span_start BIGINT NOT NULL,
    span_end BIGINT NOT NULL,
    stakes BIGINT NOT NULL,
    refunds BIGINT NOT NULL,
    tickets BIGINT NOT NULL,
    wins BIGINT NOT NULL,
    purchases BIGINT NOT NULL,
    entries BIGINT NOT NULL,
    closing BIGINT NOT NULL,
    PRIMARY KEY (retailer, span_start, span_end)
);
CREATE INDEX ledger_spans_by_end ON ledger_spans(retailer, span_end);
)sql",
    R"sql(
-- Back offices answer the polls (retailer, session, balance, tickets, draws) from memory
-- between commits; every write to those tables tells them at commit, by a notification on one
-- channel that names the schema (one a transaction, as PostgreSQL folds equal ones).
CREATE FUNCTION announce_polled_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_notify('drawdesk_polled', current_schema());
    RETURN NULL;
END $$;
CREATE TRIGGER retailers_announce AFTER INSERT OR UPDATE OR DELETE ON retailers
    FOR EACH STATEMENT EXECUTE FUNCTION announce_polled_change();
CREATE TRIGGER balances_announce AFTER INSERT OR UPDATE OR DELETE ON balances
    FOR EACH STATEMENT EXECUTE FUNCTION announce_polled_change();
CREATE TRIGGER live_sessions_announce AFTER INSERT OR UPDATE OR DELETE ON live_sessions
    FOR EACH STATEMENT EXECUTE FUNCTION announce_polled_change();
CREATE TRIGGER tickets_announce AFTER INSERT OR UPDATE OR DELETE ON tickets
    FOR EACH STATEMENT EXECUTE FUNCTION announce_polled_change();
CREATE TRIGGER draws_announce AFTER INSERT OR UPDATE OR DELETE ON draws
    FOR EACH STATEMENT EXECUTE FUNCTION announce_polled_change();
)sql",
    R"sql(
-- The secret key of the check that ticket numbers carry (as in the embedded schema): 244
-- random bits from the server's strong random source, as 64 hex digits.
CREATE TABLE ticket_number_key (
    id BIGINT PRIMARY KEY CHECK (id = 1),
    secret TEXT NOT NULL
);
INSERT INTO ticket_number_key (id, secret)
VALUES (1, replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', ''));
)sql",
    R"sql(
-- A sale judged and written by one statement, so that it costs one round trip to the server:
-- the same rules, in the same order, as the storage's own steps on the embedded database.
-- Refusals are answers (the outcome's name), never errors; the stored balance's check, the
-- ledger's triggers and the caller's locks still hold as for any write.
CREATE FUNCTION sell_ticket(
    p_retailer TEXT, p_number TEXT, p_game TEXT, p_draw BIGINT, p_closes BIGINT,
    p_stake BIGINT, p_bets TEXT, p_cells BIGINT[], p_amounts BIGINT[], p_device TEXT,
    p_reason TEXT, p_now BIGINT, p_bet_close BIGINT, p_carries_issue BOOLEAN,
    OUT outcome TEXT, OUT balance BIGINT)
LANGUAGE plpgsql AS $$
DECLARE
    stored tickets%ROWTYPE;
    issued ticket_numbers%ROWTYPE;
    recorded BOOLEAN;
    target draws%ROWTYPE;
BEGIN
    SELECT points INTO balance FROM balances WHERE retailer = p_retailer;
    IF NOT FOUND THEN
        balance := 0;
        outcome := 'UnknownRetailer';
        RETURN;
    END IF;
    SELECT * INTO stored FROM tickets WHERE number = p_number;
    IF FOUND THEN
        IF stored.retailer = p_retailer AND stored.game = p_game AND stored.draw = p_draw
           AND stored.bets = p_bets AND stored.stake = p_stake THEN
            -- A retry must not make the terminal print a ticket that is no longer live.
            outcome := CASE WHEN stored.deleted IS NULL THEN 'Repeated' ELSE 'Deleted' END;
        ELSE
            outcome := 'NumberUsed';
        END IF;
        RETURN;
    END IF;
    -- A number recorded ahead holds whom it was issued to; any other carries its own check
    -- (p_carries_issue, worked out by the caller with the key).
    SELECT * INTO issued FROM ticket_numbers WHERE number = p_number;
    recorded := FOUND;
    IF (recorded AND (issued.retailer <> p_retailer OR issued.game <> p_game))
       OR (NOT recorded AND NOT p_carries_issue) THEN
        outcome := 'NumberNotIssued';
        RETURN;
    END IF;
    SELECT * INTO target FROM draws WHERE id = p_draw;
    IF NOT FOUND OR target.game <> p_game OR target.closes <> p_closes OR target.result IS NOT NULL
       OR p_now >= target.closes THEN
        outcome := 'DrawNotOpen';
        RETURN;
    END IF;
    IF p_now >= target.closes - p_bet_close THEN
        outcome := 'BettingClosed';
        RETURN;
    END IF;
    IF p_stake <= 0 OR p_stake > balance THEN
        outcome := 'InsufficientBalance';
        RETURN;
    END IF;
    INSERT INTO ledger (retailer, amount, reason, created)
    VALUES (p_retailer, -p_stake, p_reason, p_now);
    IF NOT recorded THEN
        INSERT INTO ticket_numbers (number, game, retailer, issued)
        VALUES (p_number, p_game, p_retailer, p_now);
    END IF;
    INSERT INTO tickets (number, game, draw, retailer, stake, bets, device, created, closes)
    VALUES (p_number, p_game, p_draw, p_retailer, p_stake, p_bets, p_device, p_now, p_closes);
    INSERT INTO ticket_bets (ticket, cell, amount)
    SELECT p_number, bet.cell, bet.amount FROM unnest(p_cells, p_amounts) AS bet(cell, amount);
    balance := balance - p_stake;
    outcome := 'Saved';
END $$;
-- A notification taken in a transaction holds the server's one notification lock through the
-- commit's sync, so that notifying commits of all writers would follow one another. A write
-- that announces itself right after its commit instead (the back office's batches, in the same
-- flight to the server) says so in its transaction.
CREATE OR REPLACE FUNCTION announce_polled_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF current_setting('drawdesk.announce_after_commit', true) IS DISTINCT FROM 'on' THEN
        PERFORM pg_notify('drawdesk_polled', current_schema());
    END IF;
    RETURN NULL;
END $$;
)sql",
    R"sql(
-- A retailer's tickets of one draw are counted in the index of live tickets by closing time
-- (as in the embedded schema): this one only cost every sale one more index entry to write.
DROP INDEX tickets_by_retailer_draw;
)sql",
    R"sql(
-- A ticket's row holds its bets ("cell:amount," each), which ticket_bets only repeated at a row
-- and an index entry per bet of every sale. It goes once it is seen to hold exactly what the
-- tickets hold: as many bets as each ticket's text, each of them in the text.
DO $$
BEGIN
    IF EXISTS (
        SELECT 1 FROM tickets t
        WHERE (SELECT COUNT(*) FROM ticket_bets b WHERE b.ticket = t.number)
                  <> length(t.bets) - length(replace(t.bets, ',', ''))
           OR EXISTS (SELECT 1 FROM ticket_bets b WHERE b.ticket = t.number
                      AND strpos(',' || t.bets, ',' || b.cell || ':' || b.amount || ',') = 0)) THEN
        RAISE EXCEPTION 'ticket_bets holds bets that the tickets do not';
    END IF;
END $$;
DROP TABLE ticket_bets;
-- A number is unique by the tickets' key; one that carries its check has no ticket_numbers row
-- (which keeps the numbers issued ahead by older builds).
ALTER TABLE tickets DROP CONSTRAINT tickets_number_fkey;
DROP FUNCTION sell_ticket(TEXT, TEXT, TEXT, BIGINT, BIGINT, BIGINT, TEXT, BIGINT[], BIGINT[], TEXT,
                          TEXT, BIGINT, BIGINT, BOOLEAN);
-- The sale as before, writing the ticket's row and its ledger entry only.
CREATE FUNCTION sell_ticket(
    p_retailer TEXT, p_number TEXT, p_game TEXT, p_draw BIGINT, p_closes BIGINT,
    p_stake BIGINT, p_bets TEXT, p_device TEXT, p_reason TEXT, p_now BIGINT, p_bet_close BIGINT,
    p_carries_issue BOOLEAN, OUT outcome TEXT, OUT balance BIGINT)
LANGUAGE plpgsql AS $$
DECLARE
    stored tickets%ROWTYPE;
    issued ticket_numbers%ROWTYPE;
    recorded BOOLEAN;
    target draws%ROWTYPE;
BEGIN
    SELECT points INTO balance FROM balances WHERE retailer = p_retailer;
    IF NOT FOUND THEN
        balance := 0;
        outcome := 'UnknownRetailer';
        RETURN;
    END IF;
    SELECT * INTO stored FROM tickets WHERE number = p_number;
    IF FOUND THEN
        IF stored.retailer = p_retailer AND stored.game = p_game AND stored.draw = p_draw
           AND stored.bets = p_bets AND stored.stake = p_stake THEN
            -- A retry must not make the terminal print a ticket that is no longer live.
            outcome := CASE WHEN stored.deleted IS NULL THEN 'Repeated' ELSE 'Deleted' END;
        ELSE
            outcome := 'NumberUsed';
        END IF;
        RETURN;
    END IF;
    -- A number recorded ahead holds whom it was issued to; any other carries its own check
    -- (p_carries_issue, worked out by the caller with the key).
    SELECT * INTO issued FROM ticket_numbers WHERE number = p_number;
    recorded := FOUND;
    IF (recorded AND (issued.retailer <> p_retailer OR issued.game <> p_game))
       OR (NOT recorded AND NOT p_carries_issue) THEN
        outcome := 'NumberNotIssued';
        RETURN;
    END IF;
    SELECT * INTO target FROM draws WHERE id = p_draw;
    IF NOT FOUND OR target.game <> p_game OR target.closes <> p_closes OR target.result IS NOT NULL
       OR p_now >= target.closes THEN
        outcome := 'DrawNotOpen';
        RETURN;
    END IF;
    IF p_now >= target.closes - p_bet_close THEN
        outcome := 'BettingClosed';
        RETURN;
    END IF;
    IF p_stake <= 0 OR p_stake > balance THEN
        outcome := 'InsufficientBalance';
        RETURN;
    END IF;
    INSERT INTO ledger (retailer, amount, reason, created)
    VALUES (p_retailer, -p_stake, p_reason, p_now);
    INSERT INTO tickets (number, game, draw, retailer, stake, bets, device, created, closes)
    VALUES (p_number, p_game, p_draw, p_retailer, p_stake, p_bets, p_device, p_now, p_closes);
    balance := balance - p_stake;
    outcome := 'Saved';
END $$;
)sql",
    R"sql(
-- Each retailer's newest tickets of each game are kept in their balances row, which every sale
-- writes anyway through its ledger entry (as in the embedded schema: a JSON object of game to
-- [newest, newest live, the live one before it]), so that a sale no longer writes an index of
-- every ticket by retailer. Filled from the tickets stored, by the order they were sold in.
ALTER TABLE balances ADD COLUMN last_tickets TEXT NOT NULL DEFAULT '{}';
UPDATE balances b SET last_tickets = kept.tickets
FROM (
    SELECT g.retailer, CAST(json_object_agg(g.game, json_build_array(
        (SELECT number FROM tickets t WHERE t.retailer = g.retailer AND t.game = g.game
         ORDER BY rowid DESC LIMIT 1),
        (SELECT number FROM tickets t WHERE t.retailer = g.retailer AND t.game = g.game
         AND t.deleted IS NULL ORDER BY rowid DESC LIMIT 1),
        (SELECT number FROM tickets t WHERE t.retailer = g.retailer AND t.game = g.game
         AND t.deleted IS NULL ORDER BY rowid DESC LIMIT 1 OFFSET 1))) AS TEXT) AS tickets
    FROM (SELECT DISTINCT retailer, game FROM tickets) g
    GROUP BY g.retailer) kept
WHERE b.retailer = kept.retailer;
-- Every retailer and game of the tickets must be found kept, by its newest ticket; the step
-- fails otherwise (a ticket whose retailer has no balance, say), leaving the database as it was.
DO $$
BEGIN
    IF EXISTS (
        SELECT 1 FROM (SELECT DISTINCT retailer, game FROM tickets) g
        WHERE NOT EXISTS (
            SELECT 1 FROM balances b
            WHERE b.retailer = g.retailer
              AND CAST(b.last_tickets AS JSONB) -> g.game ->> 0 = (
                  SELECT number FROM tickets t WHERE t.retailer = g.retailer AND t.game = g.game
                  ORDER BY rowid DESC LIMIT 1))) THEN
        RAISE EXCEPTION 'the last tickets of a retailer could not be kept';
    END IF;
END $$;
-- A retailer's tickets (the shift's report, the tickets command) and their live ones by
-- closing time are both read through one index by retailer, game and closing time.
CREATE INDEX tickets_by_retailer_closes ON tickets(retailer, game, closes, deleted);
DROP INDEX tickets_live_by_closes;
DROP INDEX tickets_by_retailer;
DROP FUNCTION sell_ticket(TEXT, TEXT, TEXT, BIGINT, BIGINT, BIGINT, TEXT, TEXT, TEXT, BIGINT,
                          BIGINT, BOOLEAN);
-- The sale as before, keeping the retailer's last tickets in their balances row too: the
-- ledger entry's trigger has locked that row, and the update reads what it changes under it.
CREATE FUNCTION sell_ticket(
    p_retailer TEXT, p_number TEXT, p_game TEXT, p_draw BIGINT, p_closes BIGINT,
    p_stake BIGINT, p_bets TEXT, p_device TEXT, p_reason TEXT, p_now BIGINT, p_bet_close BIGINT,
    p_carries_issue BOOLEAN, OUT outcome TEXT, OUT balance BIGINT)
LANGUAGE plpgsql AS $$
DECLARE
    stored tickets%ROWTYPE;
    issued ticket_numbers%ROWTYPE;
    recorded BOOLEAN;
    target draws%ROWTYPE;
BEGIN
    SELECT points INTO balance FROM balances WHERE retailer = p_retailer;
    IF NOT FOUND THEN
        balance := 0;
        outcome := 'UnknownRetailer';
        RETURN;
    END IF;
    SELECT * INTO stored FROM tickets WHERE number = p_number;
    IF FOUND THEN
        IF stored.retailer = p_retailer AND stored.game = p_game AND stored.draw = p_draw
           AND stored.bets = p_bets AND stored.stake = p_stake THEN
            -- A retry must not make the terminal print a ticket that is no longer live.
            outcome := CASE WHEN stored.deleted IS NULL THEN 'Repeated' ELSE 'Deleted' END;
        ELSE
            outcome := 'NumberUsed';
        END IF;
        RETURN;
    END IF;
    -- A number recorded ahead holds whom it was issued to; any other carries its own check
    -- (p_carries_issue, worked out by the caller with the key).
    SELECT * INTO issued FROM ticket_numbers WHERE number = p_number;
    recorded := FOUND;
    IF (recorded AND (issued.retailer <> p_retailer OR issued.game <> p_game))
       OR (NOT recorded AND NOT p_carries_issue) THEN
        outcome := 'NumberNotIssued';
        RETURN;
    END IF;
    SELECT * INTO target FROM draws WHERE id = p_draw;
    IF NOT FOUND OR target.game <> p_game OR target.closes <> p_closes OR target.result IS NOT NULL
       OR p_now >= target.closes THEN
        outcome := 'DrawNotOpen';
        RETURN;
    END IF;
    IF p_now >= target.closes - p_bet_close THEN
        outcome := 'BettingClosed';
        RETURN;
    END IF;
    IF p_stake <= 0 OR p_stake > balance THEN
        outcome := 'InsufficientBalance';
        RETURN;
    END IF;
    INSERT INTO ledger (retailer, amount, reason, created)
    VALUES (p_retailer, -p_stake, p_reason, p_now);
    INSERT INTO tickets (number, game, draw, retailer, stake, bets, device, created, closes)
    VALUES (p_number, p_game, p_draw, p_retailer, p_stake, p_bets, p_device, p_now, p_closes);
    -- The newest and the newest live ticket become this one; the live one before it is kept.
    UPDATE balances SET last_tickets = CAST(jsonb_set(CAST(last_tickets AS JSONB), ARRAY[p_game],
        jsonb_build_array(p_number, p_number, CAST(last_tickets AS JSONB) -> p_game -> 1))
        AS TEXT)
    WHERE retailer = p_retailer;
    balance := balance - p_stake;
    outcome := 'Saved';
END $$;
)sql",
};

}  // namespace

// To change the schema, append a literal to the end of kSteps; the array's size is deduced from
// the list, so no count needs updating. Mind the comma between steps: C++ joins adjacent string
// literals, so leaving one out would compile and quietly turn two steps into one. A new version of
// sell_ticket with other parameters has to drop the old one by its exact input types, as the last
// step does with its twelve, because PostgreSQL tells functions apart by those types and would
// otherwise keep both as overloads.
const SqlSchema& pgSchema() {
    // Built on the first call, and once even if several threads arrive together, as C++ guarantees
    // for local statics. The query asks whether the version table exists without touching it:
    // to_regclass gives NULL for a name it cannot find on the search path, so a new database
    // answers with no row instead of an error, which inside a transaction would abort it. None of
    // the steps creates schema_version. The last argument casts its parameter because json_each
    // takes JSON and has no form for text, the type strings are bound with; given {"a":[1,2]}, it
    // yields one row, with key a and value [1,2].
    static const SqlSchema instance(kSteps,
                                    "SELECT 1 WHERE to_regclass('schema_version') IS NOT NULL",
                                    true, "json_each(CAST(?1 AS JSON))");
    // Each call returns the same object by const reference, so callers share it and must not free
    // it. It lives until the statics are destroyed at program exit, and kSteps, a constant at
    // namespace scope, lasts as long as the program, so the step texts stay valid for as long as
    // the schema is in use.
    return instance;
}

}  // namespace dd::backoffice
