/*
 * Assembles the embedded storage from its parts: a first connection, a factory for further ones,
 * the SQLite schema, a commit watch and a checkpointer. One ChangeClock and one SqliteOwnCommits
 * are shared by all the connections and the watch, which is how the watch can tell this process's
 * commits from those of others.
 */
#include "backoffice/storage/SqliteStorage.h"

#include "backoffice/storage/SqliteCommitWatch.h"
#include "backoffice/storage/SqliteSchema.h"
#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

// Both recorders are attached before the connection is handed out, so no commit made through it
// goes unreported.
std::unique_ptr<SqlConnection> connectSqlite(const std::string& path, SqliteConnection::Mode mode,
                                             const std::shared_ptr<ChangeClock>& changes,
                                             const std::shared_ptr<SqliteOwnCommits>& own) {
    auto connection = std::make_unique<SqliteConnection>(
        path, mode, SqliteConnection::Checkpoints::ByCheckpointer);
    connection->reportChangesTo(changes);
    connection->recordCommitsIn(own);
    return connection;
}

}  // namespace

// Creates the two shared objects here because the base class needs them before any member of this
// class exists.
SqliteStorage::SqliteStorage(const std::string& path, const Clock& clock,
                             SqliteConnection::Mode mode, const SchemaNotices& notices)
    : SqliteStorage(path, clock, mode, notices, std::make_shared<ChangeClock>(),
                    std::make_shared<SqliteOwnCommits>()) {}

SqliteStorage::SqliteStorage(const std::string& path, const Clock& clock,
                             SqliteConnection::Mode mode, const SchemaNotices& notices,
                             const std::shared_ptr<ChangeClock>& changes,
                             const std::shared_ptr<SqliteOwnCommits>& own)
    : SqlStorage(
          connectSqlite(path, mode, changes, own),
          // The file exists by now: the first connection created it.
          [path, changes, own] {
              // MustExist keeps a later connection from quietly creating an empty database if the
              // file has been moved or deleted meanwhile.
              return connectSqlite(path, SqliteConnection::Mode::MustExist, changes, own);
          },
          sqliteSchema(), Records::CreateIfMissing, clock, notices,
          // Without a watch (a file system that cannot share the index) every read goes to the
          // file.
          [path, changes, own]() -> std::unique_ptr<CommitWatch> {
              try {
                  return std::make_unique<SqliteCommitWatch>(path, changes, own);
              } catch (const StorageError&) {
                  // A null watch is a valid answer, so failing to open one does not stop the
                  // storage from opening.
                  return nullptr;
              }
          },
          changes),
      checkpointer_(path) {}

}  // namespace dd::backoffice
