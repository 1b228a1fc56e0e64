/*
 * Picks the database behind a storage from the form of its name, and passes the clock, the mode
 * and the notices on to it.
 */
#include "backoffice/storage/OpenStorage.h"

#include "backoffice/storage/PgConnection.h"
#include "backoffice/storage/PgStorage.h"
#include "backoffice/storage/SqliteStorage.h"

namespace dd::backoffice {

std::unique_ptr<Storage> openStorage(const std::string& db, const Clock& clock, OpenMode mode,
                                     const SchemaNotices& notices) {
    const bool mustExist = mode == OpenMode::MustExist;
    // Only the prefix decides: any other text, a mistyped scheme included, is taken as an SQLite
    // path.
    if (PgConnection::isUri(db)) {
        return std::make_unique<PgStorage>(
            db, clock,
            mustExist ? PgStorage::Records::MustExist : PgStorage::Records::CreateIfMissing,
            notices);
    }
    return std::make_unique<SqliteStorage>(
        db, clock,
        mustExist ? SqliteConnection::Mode::MustExist : SqliteConnection::Mode::CreateIfMissing,
        notices);
}

}  // namespace dd::backoffice
