/*
 * Keeps at most one live session per retailer and counts failed sign-ins in the database. Session
 * writes go through writeSession, which declares a change under the same topic and retailer that
 * findSession's cached read depends on. Failures are counted three ways at once: for the retailer
 * and address together, for the address alone and for the retailer alone. An attempt is counted up
 * front by countSignInAttempt, and can then be taken back or have its pair count cleared. Times
 * are stored as whole seconds.
 */
#include "backoffice/storage/SqlSessionStorage.h"

#include <array>

#include "backoffice/storage/SqlTransaction.h"
#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

// Scopes of table signin_failures; the key column a scope does not use holds ''.
enum Scope : std::int64_t { kPair = 0, kAddress = 1, kRetailer = 2 };

// Drops the fraction: 12.9 s is stored as 12, so a time read back can be up to a second earlier
// than the one given.
std::int64_t toUnixSeconds(SessionStorage::TimePoint at) {
    return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
}

SessionStorage::TimePoint fromUnixSeconds(std::int64_t seconds) {
    return SessionStorage::TimePoint(std::chrono::seconds(seconds));
}

// Holds views, so a key must not outlive the strings it was made from.
struct Key {
    Scope scope;
    std::string_view retailer;
    std::string_view address;
};

// For retailer r1 at address a1 the keys are (0, r1, a1), (1, '', a1) and (2, r1, '').
// countSignInAttempt pairs its slots with this order.
std::array<Key, 3> keysOf(std::string_view retailer, std::string_view address) {
    return {Key{kPair, retailer, address}, Key{kAddress, "", address},
            Key{kRetailer, retailer, ""}};
}

}  // namespace

SqlSessionStorage::SqlSessionStorage(SqlConnectionPool& pool, const ChangeClock& changes,
                                     CommitWatch* commits)
    : pool_(pool), sessions_(changes, commits) {}

template <class Write>
void SqlSessionStorage::writeSession(std::string_view retailer, const Write& write) {
    auto connection = pool_.acquire();
    // The callers each write with a single statement, so no lock is needed from the start; a body
    // that read first and wrote from what it saw would need the locking kind. Without the declared
    // change, findSession could go on answering with the session from before the write.
    SqlTransaction transaction(*connection, SqlTransaction::Kind::Unlocked,
                               Changes::none().add(Topic::Session, retailer));
    write(*connection);
    transaction.commit();
}

void SqlSessionStorage::openSession(const Session& session) {
    // The conflict on retailer makes a new sign-in overwrite the row, so the token hash of an
    // earlier session is gone and the retailer has one session at a time.
    writeSession(session.retailer, [&](SqlConnection& connection) {
        auto upsert = connection.prepare(
            "INSERT INTO live_sessions (retailer, token_hash, device, address, signed_in, "
            "last_seen) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (retailer) DO UPDATE SET "
            "token_hash = excluded.token_hash, device = excluded.device, "
            "address = excluded.address, signed_in = excluded.signed_in, "
            "last_seen = excluded.last_seen");
        upsert.bind(1, session.retailer).bind(2, session.tokenHash).bind(3, session.device);
        upsert.bind(4, session.address).bind(5, toUnixSeconds(session.signedIn));
        upsert.bind(6, toUnixSeconds(session.lastSeen));
        upsert.run();
    });
}

std::optional<SessionStorage::Session> SqlSessionStorage::findSession(std::string_view retailer) {
    return sessions_.get(
        retailer, ChangeClock::reads(Topic::Session, retailer), [&]() -> std::optional<Session> {
            auto connection = pool_.acquire();
            auto query = connection->prepare(
                "SELECT token_hash, device, address, signed_in, last_seen FROM live_sessions "
                "WHERE retailer = ?1");
            query.bind(1, retailer);
            // No row means the retailer is not signed in. The token is not checked here: the
            // caller gets its stored hash to compare.
            if (!query.step()) return std::nullopt;
            return Session{std::string(retailer),
                           query.text(0),
                           query.text(1),
                           query.text(2),
                           fromUnixSeconds(query.int64(3)),
                           fromUnixSeconds(query.int64(4))};
        });
}

void SqlSessionStorage::touchSession(std::string_view retailer, std::string_view tokenHash,
                                     TimePoint at) {
    // Only the idle limit reads what this writes, and a minute late at worst: a database that
    // takes no writes (full, read-only) must not refuse the poll that would touch it.
    try {
        writeSession(retailer, [&](SqlConnection& connection) {
            // The token hash keeps a poll from a replaced session from prolonging the new one. The
            // last condition keeps last_seen from moving back: with 100 stored, a poll at 90
            // arriving late changes nothing.
            auto update = connection.prepare(
                "UPDATE live_sessions SET last_seen = ?3 "
                "WHERE retailer = ?1 AND token_hash = ?2 AND last_seen < ?3");
            update.bind(1, retailer).bind(2, tokenHash).bind(3, toUnixSeconds(at));
            update.run();
        });
    } catch (const StorageError& error) {
        pool_.faults().failed(error.what());
    }
}

void SqlSessionStorage::endSession(std::string_view retailer) {
    // Goes by retailer whatever the token, and ending a session that does not exist is no error.
    writeSession(retailer, [&](SqlConnection& connection) {
        auto remove = connection.prepare("DELETE FROM live_sessions WHERE retailer = ?1");
        remove.bind(1, retailer);
        remove.run();
    });
}

bool SqlSessionStorage::countSignInAttempt(
    std::string_view retailer, std::string_view address, TimePoint at, TimePoint forgetBefore,
    const std::function<bool(const FailureCounts&)>& refuse) {
    auto connection = pool_.acquire();
    // A write transaction from the start: taken alone among writers, so no other attempt can
    // count between this one's read and its count. The counts are nothing the polls read.
    SqlTransaction transaction(*connection, Changes::none());
    {
        // Guessed ids must not fill the database: counts nobody is slowed by any more go.
        auto sweep = connection->prepare("DELETE FROM signin_failures WHERE last_failure < ?1");
        // The bound is exclusive: a count whose last failure falls in the very second of
        // forgetBefore stays.
        sweep.bind(1, toUnixSeconds(forgetBefore));
        sweep.run();
    }
    FailureCounts counts;
    // Must follow the order of keysOf, since the loop below matches them by position alone.
    Failures* const slots[] = {&counts.pair, &counts.address, &counts.retailer};
    std::size_t slot = 0;
    for (const Key& key : keysOf(retailer, address)) {
        auto query = connection->prepare(
            "SELECT failures, last_failure FROM signin_failures "
            "WHERE scope = ?1 AND retailer = ?2 AND address = ?3");
        query.bind(1, std::int64_t{key.scope}).bind(2, key.retailer).bind(3, key.address);
        // A key without a row leaves its slot as FailureCounts made it.
        if (query.step()) *slots[slot] = {query.int64(0), fromUnixSeconds(query.int64(1))};
        ++slot;
    }
    // Judged on the counts before this attempt, while the write transaction is held, so refuse
    // should be quick. Refusing returns without a commit: the attempt is not counted, and the
    // sweep is not kept either.
    if (refuse(counts)) return false;
    for (const Key& key : keysOf(retailer, address)) {
        auto upsert = connection->prepare(
            "INSERT INTO signin_failures (scope, retailer, address, failures, last_failure) "
            "VALUES (?1, ?2, ?3, 1, ?4) ON CONFLICT (scope, retailer, address) DO UPDATE SET "
            "failures = signin_failures.failures + 1, last_failure = excluded.last_failure");
        upsert.bind(1, std::int64_t{key.scope}).bind(2, key.retailer).bind(3, key.address);
        upsert.bind(4, toUnixSeconds(at));
        upsert.run();
    }
    transaction.commit();
    return true;
}

void SqlSessionStorage::takeBackSignInAttempt(std::string_view retailer, std::string_view address) {
    auto connection = pool_.acquire();
    SqlTransaction transaction(*connection, Changes::none());
    // A count holds at least one failure: the last one goes with its row.
    for (const char* sql : {"DELETE FROM signin_failures "
                            "WHERE scope = ?1 AND retailer = ?2 AND address = ?3 AND failures = 1",
                            "UPDATE signin_failures SET failures = failures - 1 "
                            "WHERE scope = ?1 AND retailer = ?2 AND address = ?3"}) {
        for (const Key& key : keysOf(retailer, address)) {
            auto statement = connection->prepare(sql);
            statement.bind(1, std::int64_t{key.scope}).bind(2, key.retailer).bind(3, key.address);
            statement.run();
        }
    }
    transaction.commit();
}

void SqlSessionStorage::clearSignInFailures(std::string_view retailer, std::string_view address) {
    auto connection = pool_.acquire();
    SqlTransaction transaction(*connection, SqlTransaction::Kind::Unlocked, Changes::none());
    // Clears the pair's count alone. The counts for the address and for the retailer stay, so one
    // good sign-in does not wipe failures made from that address against other retailers, or
    // against this retailer from elsewhere.
    auto remove = connection->prepare(
        "DELETE FROM signin_failures WHERE scope = ?1 AND retailer = ?2 AND address = ?3");
    remove.bind(1, std::int64_t{kPair}).bind(2, retailer).bind(3, address);
    remove.run();
    transaction.commit();
}

}  // namespace dd::backoffice
