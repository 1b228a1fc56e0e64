#pragma once

#include <memory>
#include <string>

#include "backoffice/storage/PgOwnSessions.h"
#include "backoffice/storage/SqlStorage.h"

namespace dd::backoffice {

// The shared storage: a PostgreSQL database reached by a connection URI, which several back
// offices may use at once. Migrated when opened, unless it must already hold the records.
class PgStorage final : public SqlStorage {
  public:
    // Throws StorageError when the server cannot be reached, the records are missing (MustExist)
    // or the schema is newer than known. `notices` hears of an upgrade of the schema.
    PgStorage(const std::string& uri, const Clock& clock,
              Records records = Records::CreateIfMissing, const SchemaNotices& notices = {});

  private:
    // `changes` is told what this storage's connections commit; `own` knows them, for the
    // commit watch.
    PgStorage(const std::string& uri, const Clock& clock, Records records,
              const SchemaNotices& notices, const std::shared_ptr<ChangeClock>& changes,
              const std::shared_ptr<PgOwnSessions>& own);
};

}  // namespace dd::backoffice
