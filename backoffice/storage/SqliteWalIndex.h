#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace dd::backoffice {

// The commit count in the header of an SQLite WAL index (FILE-shm, as SQLite maps it): two
// copies of 48 bytes at its start, written by each commit second copy first, so that a
// reader taking the first copy first and finding both equal has a whole one. Its third
// 32-bit word counts the commits of every connection (the log's restarts after a checkpoint
// leave it alone); its 13th byte is set once the index is built. nullopt while a commit is
// writing the header, or before the index is built.
inline std::optional<std::uint32_t> walCommitCount(const void* index) {
    constexpr std::size_t kHeaderWords = 12;
    constexpr std::size_t kCommitWord = 2;
    constexpr std::size_t kInitByte = 12;
    using Header = std::array<std::uint32_t, kHeaderWords>;
    const auto read = [](const std::uint32_t* words) {
        Header header{};
        for (std::size_t i = 0; i < kHeaderWords; ++i) {
            header[i] = __atomic_load_n(words + i, __ATOMIC_ACQUIRE);
        }
        return header;
    };
    const auto* words = static_cast<const std::uint32_t*>(index);
    const Header first = read(words);
    const Header second = read(words + kHeaderWords);
    if (first != second || reinterpret_cast<const unsigned char*>(first.data())[kInitByte] == 0) {
        return std::nullopt;
    }
    return first[kCommitWord];
}

}  // namespace dd::backoffice
