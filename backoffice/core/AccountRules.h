#pragma once

#include <cstddef>
#include <string_view>

namespace dd::backoffice {

// What the back office accepts as an agent id, retailer id or password when one is created;
// ids are otherwise stored and compared byte for byte, spaces included, as the terminal sends
// them.
class AccountRules {
  public:
    static constexpr std::size_t kMaxIdLength = 64;
    static constexpr std::size_t kMaxPasswordLength = 256;

    // Non-empty, bounded, and free of control characters (which no keyboard types).
    static bool validId(std::string_view id);
    static bool validPassword(std::string_view password);
};

}  // namespace dd::backoffice
