#include "backoffice/storage/PgStorage.h"

#include "backoffice/storage/PgConnection.h"
#include "backoffice/storage/PgSchema.h"

namespace dd::backoffice {

PgStorage::PgStorage(const std::string& uri, const Clock& clock, Records records)
    : SqlStorage(
          std::make_unique<PgConnection>(uri),
          [uri] { return std::make_unique<PgConnection>(uri); }, pgSchema(), records, clock) {}

}  // namespace dd::backoffice
