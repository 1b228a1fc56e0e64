#pragma once

#include <cstddef>
#include <cstdint>

namespace dd::backoffice {

// The operating system's secure random source (through libsodium), for draw results and ticket
// numbers: values nobody can predict from earlier ones.
class SecureRandom {
  public:
    // Uniform in [0, upperBound); upperBound must be above 0.
    static std::uint32_t uniform(std::uint32_t upperBound);
};

}  // namespace dd::backoffice
