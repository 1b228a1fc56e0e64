#include "backoffice/storage/SqliteSchema.h"

#include <array>
#include <string>

#include "backoffice/storage/SqliteTransaction.h"
#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

// Step N brings the schema from version N-1 to N. Steps are never edited once released;
// changes come as new steps.
constexpr std::array kSteps = {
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
};

void ensureVersionTable(SqliteConnection& connection) {
    connection.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
}

}  // namespace

std::int64_t SqliteSchema::latestVersion() {
    return static_cast<std::int64_t>(kSteps.size());
}

std::int64_t SqliteSchema::currentVersion(SqliteConnection& connection) {
    auto exists = connection.prepare("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1");
    exists.bind(1, std::string_view("schema_version"));
    if (!exists.step()) return 0;
    auto query = connection.prepare("SELECT MAX(version) FROM schema_version");
    if (!query.step() || query.isNull(0)) return 0;
    return query.int64(0);
}

void SqliteSchema::migrate(SqliteConnection& connection) {
    SqliteTransaction transaction(connection);
    ensureVersionTable(connection);
    const std::int64_t current = currentVersion(connection);
    const std::int64_t latest = latestVersion();
    if (current > latest) {
        throw StorageError("database schema version " + std::to_string(current) +
                           " is newer than this program supports (" + std::to_string(latest) +
                           "); use a newer drawdesk-backoffice");
    }
    if (current == latest) return;
    for (std::int64_t version = current + 1; version <= latest; ++version) {
        try {
            connection.exec(kSteps[static_cast<std::size_t>(version - 1)]);
        } catch (const StorageError& error) {
            throw StorageError("schema migration to version " + std::to_string(version) +
                               " failed: " + error.what());
        }
    }
    connection.exec("DELETE FROM schema_version");
    auto record = connection.prepare("INSERT INTO schema_version (version) VALUES (?1)");
    record.bind(1, latest);
    record.run();
    transaction.commit();
}

}  // namespace dd::backoffice
