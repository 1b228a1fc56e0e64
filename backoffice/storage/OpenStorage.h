#pragma once

#include <memory>
#include <string>

#include "backoffice/core/Clock.h"
#include "backoffice/storage/SqlSchema.h"
#include "backoffice/storage/Storage.h"

namespace dd::backoffice {

enum class OpenMode { CreateIfMissing, MustExist };

// The storage a --db value names: a PostgreSQL connection URI (postgresql://... or
// postgres://...) or else the path of an SQLite file. MustExist refuses a missing file, or a
// PostgreSQL database without the back office's records, rather than create them. Throws
// StorageError with the reason. `notices` hears of an upgrade of the schema, which can take a
// while on a large database.
std::unique_ptr<Storage> openStorage(const std::string& db, const Clock& clock,
                                     OpenMode mode = OpenMode::CreateIfMissing,
                                     const SchemaNotices& notices = {});

}  // namespace dd::backoffice
