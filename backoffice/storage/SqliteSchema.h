#pragma once

#include "backoffice/storage/SqlSchema.h"

namespace dd::backoffice {

// The embedded database's schema steps (see SqlSchema).
const SqlSchema& sqliteSchema();

}  // namespace dd::backoffice
