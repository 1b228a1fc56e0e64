#pragma once

#include <stdexcept>
#include <string>

namespace dd::backoffice {

// A database that cannot be opened, migrated or written; the message says which and why, for
// the operator. Refusals of a request (unknown retailer, too little balance) are not errors.
class StorageError : public std::runtime_error {
  public:
    explicit StorageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace dd::backoffice
