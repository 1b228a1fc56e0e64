#pragma once

#include "backoffice/storage/SqlSchema.h"

namespace dd::backoffice {

// The shared database's schema steps (see SqlSchema): the same tables and rules as the
// embedded one (append-only ledger, no overdraft, results written once), in the schema the
// connection's search path names first.
const SqlSchema& pgSchema();

}  // namespace dd::backoffice
