#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dd {

// SHA-256 and HMAC-SHA-256 of whole byte strings, for deriving identifiers that must not reveal
// their source; it is no general crypto library and keeps no secrets.
class Sha256 {
  public:
    using Digest = std::array<std::uint8_t, 32>;

    static Digest digest(std::string_view data);
    static Digest hmac(std::string_view key, std::string_view message);

    Sha256();
    void update(std::string_view data);
    Digest finish();

  private:
    void block(const std::uint8_t* chunk);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t totalBytes_ = 0;
};

}  // namespace dd
