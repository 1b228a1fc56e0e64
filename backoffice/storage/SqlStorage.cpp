/*
 * Keeps agents, retailers, balances and sign-in history in SQL tables, over connections borrowed
 * from one shared pool. A write opens a transaction that is told beforehand which cached topics it
 * changes; returning before commit rolls it back. Retailer records are cached under the account
 * topic and balances under the sales topic, so a write must name the topic whose answers it
 * alters, or reads may keep getting the old value. Draws, accounts and sessions work on the same
 * pool, and become usable once the constructor has migrated the schema and read the ticket number
 * key.
 */
#include "backoffice/storage/SqlStorage.h"

#include "backoffice/storage/SqlLedger.h"
#include "backoffice/storage/SqlTransaction.h"
#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

// Drops the fraction of a second: a time 12.9 seconds after the epoch is stored as 12, and
// fromSeconds gives back 12.0. A time read from the database can therefore be slightly earlier
// than the one written.
std::int64_t toSeconds(Clock::TimePoint at) {
    return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
}

Clock::TimePoint fromSeconds(std::int64_t seconds) {
    return Clock::TimePoint(std::chrono::seconds(seconds));
}

// The SQL must take the id as its only parameter; a returned row means it exists, whatever the row
// holds. The statement is reset on return, so no read stays open when the caller goes on to write.
bool exists(SqlConnection& connection, std::string_view sql, std::string_view id) {
    auto query = connection.prepare(sql);
    query.bind(1, id);
    return query.step();
}

constexpr std::string_view kRetailerExists = "SELECT 1 FROM retailers WHERE id = ?1";

}  // namespace

// The change clock and the watch come before the caches and the draw and session storage, which
// are handed references or pointers to them. Without a watch opener the watch is null; without a
// clock the storage makes its own.
SqlStorage::SqlStorage(std::unique_ptr<SqlConnection> first, SqlConnectionPool::Opener open,
                       const SqlSchema& schema, Records records, const Clock& clock,
                       const SchemaNotices& notices, const WatchOpener& watch,
                       std::shared_ptr<ChangeClock> changes)
    : clock_(clock),
      changes_(changes ? std::move(changes) : std::make_shared<ChangeClock>()),
      commits_(watch ? watch() : nullptr),
      retailers_(*changes_, commits_.get()),
      balances_(*changes_, commits_.get()),
      pool_(std::move(first), std::move(open)),
      draws_(pool_, clock, *changes_, commits_.get(), schema.storedSale(), schema.jsonMembers()),
      accounts_(pool_, clock),
      sessions_(pool_, *changes_, commits_.get()) {
    auto connection = pool_.acquire();
    // Must come before the migration, which would create the missing schema and leave nothing to
    // detect. Version 0 stands for a database without one.
    if (records == Records::MustExist && schema.currentVersion(*connection) == 0) {
        throw StorageError("the database holds no back-office records yet");
    }
    schema.migrate(*connection, notices);
    // Needs the migrated schema, since the key is a row that the schema stores.
    draws_.readTicketNumberKey(*connection);
}

std::int64_t SqlStorage::nowSeconds() const {
    return toSeconds(clock_.now());
}

Storage::AddOutcome SqlStorage::addAgent(const std::string& id) {
    auto connection = pool_.acquire();
    // Declared after the connection, so it is destroyed first: a rollback still has its
    // connection, which only then is given up. Naming no changes counts as changing everything the
    // caches keep.
    SqlTransaction transaction(*connection);
    if (exists(*connection, "SELECT 1 FROM agents WHERE id = ?1", id)) {
        return AddOutcome::AlreadyExists;
    }
    auto insert = connection->prepare("INSERT INTO agents (id, created) VALUES (?1, ?2)");
    insert.bind(1, id).bind(2, nowSeconds());
    insert.run();
    transaction.commit();
    return AddOutcome::Added;
}

bool SqlStorage::agentExists(std::string_view id) {
    auto connection = pool_.acquire();
    return exists(*connection, "SELECT 1 FROM agents WHERE id = ?1", id);
}

Storage::AddOutcome SqlStorage::addRetailer(const NewRetailer& retailer) {
    if (retailer.openingBalance < 0) return AddOutcome::InvalidAmount;
    auto connection = pool_.acquire();
    // Both topics are named because the new row alters what findRetailer answers and the opening
    // balance alters what balance answers.
    SqlTransaction transaction(
        *connection,
        Changes::none().add(Topic::Account, retailer.id).add(Topic::Sales, retailer.id));
    if (!exists(*connection, "SELECT 1 FROM agents WHERE id = ?1", retailer.agent)) {
        return AddOutcome::UnknownAgent;
    }
    if (exists(*connection, kRetailerExists, retailer.id)) return AddOutcome::AlreadyExists;
    // Taken once, so that the retailer's row and its opening ledger entry carry the same time.
    const std::int64_t now = nowSeconds();
    {
        auto insert = connection->prepare(
            "INSERT INTO retailers (id, agent, password_hash, active, created) "
            "VALUES (?1, ?2, ?3, 1, ?4)");
        insert.bind(1, retailer.id).bind(2, retailer.agent).bind(3, retailer.passwordHash);
        insert.bind(4, now);
        insert.run();
    }
    // An opening balance of 500 becomes one ledger entry of 500; zero writes no entry. It shares
    // the transaction with the insert, so a failure that throws here leaves no retailer behind.
    if (retailer.openingBalance > 0) {
        const Entry opening{retailer.id, retailer.openingBalance, "opening balance"};
        SqlLedger::apply(*connection, std::span(&opening, 1), now);
    }
    transaction.commit();
    return AddOutcome::Added;
}

std::optional<Storage::Retailer> SqlStorage::findRetailer(std::string_view id) {
    // The lambda queries the database only when the cache has no current answer, so a hit takes no
    // connection from the pool.
    return retailers_.get(
        id, ChangeClock::reads(Topic::Account, id), [&]() -> std::optional<Retailer> {
            auto connection = pool_.acquire();
            auto query = connection->prepare(
                "SELECT id, agent, password_hash, active, created FROM retailers WHERE id = ?1");
            query.bind(1, id);
            if (!query.step()) return std::nullopt;
            return Retailer{query.text(0), query.text(1), query.text(2), query.int64(3) != 0,
                            fromSeconds(query.int64(4))};
        });
}

std::int64_t SqlStorage::retailerCount() {
    auto connection = pool_.acquire();
    auto query = connection->prepare("SELECT COUNT(*) FROM retailers");
    // The result needs no test: COUNT without grouping returns one row even for an empty table.
    query.step();
    return query.int64(0);
}

bool SqlStorage::setPasswordHash(std::string_view id, const std::string& passwordHash) {
    auto connection = pool_.acquire();
    SqlTransaction transaction(*connection, Changes::none().add(Topic::Account, id));
    // An UPDATE that matches no row succeeds silently, so this check is what tells the caller that
    // the id is unknown.
    if (!exists(*connection, kRetailerExists, id)) return false;
    auto update = connection->prepare("UPDATE retailers SET password_hash = ?2 WHERE id = ?1");
    update.bind(1, id).bind(2, passwordHash);
    update.run();
    transaction.commit();
    return true;
}

bool SqlStorage::setActive(std::string_view id, bool active) {
    auto connection = pool_.acquire();
    SqlTransaction transaction(*connection, Changes::none().add(Topic::Account, id));
    if (!exists(*connection, kRetailerExists, id)) return false;
    auto update = connection->prepare("UPDATE retailers SET active = ?2 WHERE id = ?1");
    update.bind(1, id).bind(2, std::int64_t{active ? 1 : 0});
    update.run();
    transaction.commit();
    return true;
}

std::optional<std::int64_t> SqlStorage::balance(std::string_view id) {
    return balances_.get(id, ChangeClock::reads(Topic::Sales, id), [&] {
        auto connection = pool_.acquire();
        return SqlLedger::storedBalance(*connection, id);
    });
}

Storage::MoveOutcome SqlStorage::apply(std::span<const Entry> entries) {
    auto connection = pool_.acquire();
    Changes changes = Changes::none();
    // Collected before the transaction opens, because its constructor passes the changes to the
    // connection ahead of beginning.
    for (const Entry& entry : entries) changes.add(Topic::Sales, entry.retailer);
    SqlTransaction transaction(*connection, std::move(changes));
    const MoveOutcome outcome = SqlLedger::apply(*connection, entries, nowSeconds());
    // For any other outcome the destructor rolls back, so a refused batch leaves none of its
    // entries applied.
    if (outcome == MoveOutcome::Applied) transaction.commit();
    return outcome;
}

void SqlStorage::recordSignIn(const SignIn& signIn) {
    auto connection = pool_.acquire();
    // Sign-in history: nothing the polls read.
    SqlTransaction transaction(*connection, SqlTransaction::Kind::Unlocked, Changes::none());
    // Keeps one row per retailer and address: a second sign-in from the same address overwrites
    // device, memory and time, while another address gets its own row.
    auto upsert = connection->prepare(
        "INSERT INTO sessions (retailer, address, device, memory_mb, signed_in) "
        "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (retailer, address) DO UPDATE SET "
        "device = excluded.device, memory_mb = excluded.memory_mb, "
        "signed_in = excluded.signed_in");
    upsert.bind(1, signIn.retailer).bind(2, signIn.address).bind(3, signIn.device);
    upsert.bind(4, signIn.memoryMb).bind(5, toSeconds(signIn.at));
    upsert.run();
    transaction.commit();
}

std::optional<Storage::SignIn> SqlStorage::lastSignIn(std::string_view retailer,
                                                      std::string_view address) {
    auto connection = pool_.acquire();
    auto query = connection->prepare(
        "SELECT device, memory_mb, signed_in FROM sessions WHERE retailer = ?1 AND address = ?2");
    query.bind(1, retailer).bind(2, address);
    if (!query.step()) return std::nullopt;
    return SignIn{std::string(retailer), std::string(address), query.text(0), query.text(1),
                  fromSeconds(query.int64(2))};
}

}  // namespace dd::backoffice
