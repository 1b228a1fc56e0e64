#include "backoffice/storage/SqliteCommitWatch.h"

#include <array>
#include <cstdint>

#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

// The WAL-index header: two copies of 48 bytes at the start of the index, written by a commit
// second copy first, so that a reader taking the first copy first and finding both equal has
// a whole one. Every commit appends frames to the log, which moves the header's last frame
// (its fifth 32-bit word); a log started afresh after a checkpoint gets a new first salt (the
// ninth word, one more than the last). Together they name each committed state. Its 13th
// byte is set once the index is built.
constexpr std::size_t kHeaderWords = 12;
constexpr std::size_t kLastFrameWord = 4;
constexpr std::size_t kSaltWord = 8;
constexpr std::size_t kInitByte = 12;

using Header = std::array<std::uint32_t, kHeaderWords>;

Header readHeader(const std::uint32_t* words) {
    Header header{};
    for (std::size_t i = 0; i < kHeaderWords; ++i) {
        header[i] = __atomic_load_n(words + i, __ATOMIC_ACQUIRE);
    }
    return header;
}

}  // namespace

SqliteCommitWatch::SqliteCommitWatch(const std::string& path)
    : holder_(path, SqliteConnection::Mode::MustExist) {
    // A connection takes its share of the index at its first read, not when it opens; from
    // then on SQLite keeps the mapping in place for it.
    holder_.exec("SELECT count(*) FROM sqlite_master");
    index_ = holder_.walIndex();
    if (index_ == nullptr) throw StorageError("cannot watch '" + path + "': no WAL index");
}

std::optional<std::uint64_t> SqliteCommitWatch::stamp() const {
    const auto* words = static_cast<const std::uint32_t*>(index_);
    const Header first = readHeader(words);
    const Header second = readHeader(words + kHeaderWords);
    if (first != second || reinterpret_cast<const unsigned char*>(first.data())[kInitByte] == 0) {
        return std::nullopt;
    }
    return (std::uint64_t{first[kSaltWord]} << 32) | first[kLastFrameWord];
}

}  // namespace dd::backoffice
