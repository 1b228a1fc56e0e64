#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace dd {

// SHA-256 and HMAC-SHA-256 of whole byte strings (libsodium's), for deriving identifiers that
// must not reveal their source; it keeps no secrets.
class Sha256 {
  public:
    using Digest = std::array<std::uint8_t, 32>;

    static Digest digest(std::string_view data);
    // Keys of any length, as HMAC defines them (a longer one than a block is hashed first).
    static Digest hmac(std::string_view key, std::string_view message);
};

}  // namespace dd
