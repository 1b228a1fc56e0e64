#include "backoffice/storage/SqliteStorage.h"

#include "backoffice/storage/SqliteCommitWatch.h"
#include "backoffice/storage/SqliteSchema.h"
#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {

SqliteStorage::SqliteStorage(const std::string& path, const Clock& clock,
                             SqliteConnection::Mode mode)
    : SqlStorage(
          std::make_unique<SqliteConnection>(path, mode,
                                             SqliteConnection::Checkpoints::ByCheckpointer),
          // The file exists by now: the first connection created it.
          [path] {
              return std::make_unique<SqliteConnection>(
                  path, SqliteConnection::Mode::MustExist,
                  SqliteConnection::Checkpoints::ByCheckpointer);
          },
          sqliteSchema(), Records::CreateIfMissing, clock,
          // Without a watch (a file system that cannot share the index) every read goes to the
          // file.
          [path]() -> std::unique_ptr<CommitWatch> {
              try {
                  return std::make_unique<SqliteCommitWatch>(path);
              } catch (const StorageError&) {
                  return nullptr;
              }
          }),
      checkpointer_(path) {}

}  // namespace dd::backoffice
