#include "backoffice/storage/SqliteCommitWatch.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
constexpr std::size_t kIndexHeaderBytes = 2 * kHeaderWords * sizeof(std::uint32_t);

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
    // A connection takes its share of the index at its first read, not when it opens. Until
    // one of ours has, another process opening the file first may cut the index down to
    // rebuild it, and a read of the mapping below would then fault (SIGBUS).
    holder_.exec("SELECT count(*) FROM sqlite_master");
    const std::string indexPath = path + "-shm";
    const int fd = ::open(indexPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw StorageError("cannot watch '" + path + "': no WAL index");
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size < static_cast<off_t>(kIndexHeaderBytes)) {
        ::close(fd);
        throw StorageError("cannot watch '" + path + "': the WAL index is not built");
    }
    mapped_ = kIndexHeaderBytes;
    void* map = ::mmap(nullptr, mapped_, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) throw StorageError("cannot watch '" + path + "': cannot map its index");
    index_ = map;
}

SqliteCommitWatch::~SqliteCommitWatch() {
    ::munmap(const_cast<void*>(index_), mapped_);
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
