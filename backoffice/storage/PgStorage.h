#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "backoffice/storage/SqlStorage.h"

namespace dd::backoffice {

// The shared storage: a PostgreSQL database reached by a connection URI, which several back
// offices may use at once. Migrated when opened, unless it must already hold the records.
class PgStorage final : public SqlStorage {
  public:
    // Throws StorageError when the server cannot be reached, the records are missing (MustExist)
    // or the schema is newer than known.
    PgStorage(const std::string& uri, const Clock& clock,
              Records records = Records::CreateIfMissing);

  private:
    // `commits` counts the writes this storage's connections commit, for its commit watch.
    PgStorage(const std::string& uri, const Clock& clock, Records records,
              const std::shared_ptr<std::atomic<std::uint64_t>>& commits);
};

}  // namespace dd::backoffice
