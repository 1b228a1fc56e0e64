/*
 * Builds the PostgreSQL storage by handing SqlStorage an open connection, a factory for further
 * ones, the schema steps and a factory for the commit watch. The public constructor makes one
 * ChangeClock and one PgOwnSessions and delegates to the private one, so the connections and
 * watches made here share those two objects.
 */
#include "backoffice/storage/PgStorage.h"

#include "backoffice/storage/PgCommitWatch.h"
#include "backoffice/storage/PgConnection.h"
#include "backoffice/storage/PgSchema.h"

namespace dd::backoffice {
namespace {

std::unique_ptr<SqlConnection> connect(const std::string& uri,
                                       const std::shared_ptr<ChangeClock>& changes,
                                       const std::shared_ptr<PgOwnSessions>& own) {
    auto connection = std::make_unique<PgConnection>(uri, own);
    connection->reportChangesTo(changes);
    return connection;
}

}  // namespace

PgStorage::PgStorage(const std::string& uri, const Clock& clock, Records records,
                     const SchemaNotices& notices)
    : PgStorage(uri, clock, records, notices, std::make_shared<ChangeClock>(),
                std::make_shared<PgOwnSessions>()) {}

// The lambdas capture the URI and both shared pointers by value, so they stay usable after the
// constructor's reference arguments are gone.
PgStorage::PgStorage(const std::string& uri, const Clock& clock, Records records,
                     const SchemaNotices& notices, const std::shared_ptr<ChangeClock>& changes,
                     const std::shared_ptr<PgOwnSessions>& own)
    : SqlStorage(
          connect(uri, changes, own), [uri, changes, own] { return connect(uri, changes, own); },
          pgSchema(), records, clock, notices,
          [uri, changes, own] { return std::make_unique<PgCommitWatch>(uri, changes, own); },
          changes) {}

}  // namespace dd::backoffice
