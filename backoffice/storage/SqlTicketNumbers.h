#pragma once

#include <string>
#include <string_view>

#include "backoffice/storage/SqlConnection.h"

namespace dd::backoffice {

// Ticket numbers that prove by themselves which retailer and game they were issued for, so that
// issuing one writes nothing: twelve digits, the first not 0, of which the first eight are
// drawn from the secure random source and the last four are a check on them under the
// database's secret key, shifted by the retailer and game. A number made up, altered, or issued
// to another retailer or game fails the check (a made-up one passes by chance once in 10,000);
// that no ticket holds it yet is the storage's to check.
class SqlTicketNumbers {
  public:
    // Reads the key the schema stored; throws StorageError when there is none.
    void readKey(SqlConnection& connection);

    std::string draw(std::string_view game, std::string_view retailer) const;
    bool issuedFor(std::string_view number, std::string_view game, std::string_view retailer) const;

  private:
    std::uint64_t check(std::uint64_t drawn, std::string_view game,
                        std::string_view retailer) const;

    std::string key_;
};

}  // namespace dd::backoffice
