#pragma once

#include <cstdint>
#include <string_view>

namespace dd::backoffice {

// The FNV-1a constants of each width the hash comes in.
template <typename Hash>
struct Fnv1aBasis;
template <>
struct Fnv1aBasis<std::uint32_t> {
    static constexpr std::uint32_t offset = 2166136261u;
    static constexpr std::uint32_t prime = 16777619u;
};
template <>
struct Fnv1aBasis<std::uint64_t> {
    static constexpr std::uint64_t offset = 14695981039346656037ull;
    static constexpr std::uint64_t prime = 1099511628211ull;
};

// The FNV-1a hash of `text` (32 or 64 bits): the same value in every back office, whatever its
// build or platform, so that it can key what several of them share (locks, the checks ticket
// numbers carry). Given the hash of earlier text as `hash`, it goes on from there.
template <typename Hash>
constexpr Hash fnv1a(std::string_view text, Hash hash = Fnv1aBasis<Hash>::offset) {
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * Fnv1aBasis<Hash>::prime;
    return hash;
}

}  // namespace dd::backoffice
