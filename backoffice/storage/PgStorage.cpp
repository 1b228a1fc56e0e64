#include "backoffice/storage/PgStorage.h"

#include "backoffice/storage/PgCommitWatch.h"
#include "backoffice/storage/PgConnection.h"
#include "backoffice/storage/PgSchema.h"

namespace dd::backoffice {

PgStorage::PgStorage(const std::string& uri, const Clock& clock, Records records)
    : PgStorage(uri, clock, records, std::make_shared<std::atomic<std::uint64_t>>(0)) {}

PgStorage::PgStorage(const std::string& uri, const Clock& clock, Records records,
                     const std::shared_ptr<std::atomic<std::uint64_t>>& commits)
    : SqlStorage(
          std::make_unique<PgConnection>(uri, commits),
          [uri, commits] { return std::make_unique<PgConnection>(uri, commits); }, pgSchema(),
          records, clock,
          [uri, commits] { return std::make_unique<PgCommitWatch>(uri, commits); }) {}

}  // namespace dd::backoffice
