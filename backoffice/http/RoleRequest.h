#pragma once

#include <string>
#include <string_view>

#include "backoffice/http/QueryParams.h"
#include "backoffice/roles/Role.h"

namespace dd::backoffice {

// A request as an endpoint sees it: its role, decoded query and form, and the client's address
// (which binds retailer calls to their sign-in). Parsing and routing are the router's.
struct RoleRequest {
    const Role& role;
    std::string_view endpoint;
    const QueryParams& query;
    const QueryParams& form;
    std::string_view clientAddress;
};

}  // namespace dd::backoffice
