#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dd::backoffice {

// The operating system's secure random source (through libsodium), for draw results and ticket
// numbers: values nobody can predict from earlier ones.
class SecureRandom {
  public:
    // Uniform in [0, upperBound); upperBound must be above 0.
    static std::uint32_t uniform(std::uint32_t upperBound);
    // `count` decimal digits, the first one not 0, so that the text reads back as the same number.
    static std::string digits(std::size_t count);
};

}  // namespace dd::backoffice
