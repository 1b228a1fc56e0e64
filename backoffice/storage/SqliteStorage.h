#pragma once

#include <memory>
#include <string>

#include "backoffice/storage/SqlStorage.h"
#include "backoffice/storage/SqliteCheckpointer.h"
#include "backoffice/storage/SqliteConnection.h"

namespace dd::backoffice {

// The embedded storage: one SQLite file, migrated when opened. Its write-ahead log is copied
// back into the file by a checkpointer of its own, off the writers' commits.
class SqliteStorage final : public SqlStorage {
  public:
    // Throws StorageError when the file cannot be opened or its schema is newer than known.
    // `notices` hears of an upgrade of the file's schema.
    SqliteStorage(const std::string& path, const Clock& clock,
                  SqliteConnection::Mode mode = SqliteConnection::Mode::CreateIfMissing,
                  const SchemaNotices& notices = {});

  private:
    // `changes` is told what this storage's connections commit; `own` numbers those commits,
    // for the commit watch.
    SqliteStorage(const std::string& path, const Clock& clock, SqliteConnection::Mode mode,
                  const SchemaNotices& notices, const std::shared_ptr<ChangeClock>& changes,
                  const std::shared_ptr<SqliteOwnCommits>& own);

    SqliteCheckpointer checkpointer_;
};

}  // namespace dd::backoffice
