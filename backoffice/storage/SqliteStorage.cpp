#include "backoffice/storage/SqliteStorage.h"

#include "backoffice/storage/SqliteSchema.h"

namespace dd::backoffice {

SqliteStorage::SqliteStorage(const std::string& path, const Clock& clock,
                             SqliteConnection::Mode mode)
    : SqlStorage(
          std::make_unique<SqliteConnection>(path, mode),
          // The file exists by now: the first connection created it.
          [path] {
              return std::make_unique<SqliteConnection>(path, SqliteConnection::Mode::MustExist);
          },
          sqliteSchema(), Records::CreateIfMissing, clock) {}

}  // namespace dd::backoffice
