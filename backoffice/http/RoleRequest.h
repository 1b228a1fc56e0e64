#pragma once

#include <string>
#include <string_view>

#include "backoffice/http/QueryParams.h"
#include "backoffice/roles/Role.h"

namespace dd::backoffice {

// A request as an endpoint sees it: its role, decoded query and form, the client's address and
// its Cookie header (which bind retailer calls to their sign-in). Parsing and routing are the
// router's.
struct RoleRequest {
    const Role& role;
    std::string_view endpoint;
    const QueryParams& query;
    const QueryParams& form;
    std::string_view clientAddress;
    std::string_view cookies;
    // Set when the database failed this call: the endpoint is asked again for its refusal,
    // which it answers without touching the database (its guards refuse at once).
    bool storageFailed = false;
};

}  // namespace dd::backoffice
