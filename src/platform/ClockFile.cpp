#include "platform/ClockFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace dd {
namespace {

// Other processes write the word while this one reads it: only a lock-free atomic works across
// processes.
static_assert(std::atomic_ref<std::int64_t>::is_always_lock_free);

std::atomic_ref<std::int64_t> atomicWord(std::int64_t* word) {
    return std::atomic_ref<std::int64_t>(*word);
}

}  // namespace

std::unique_ptr<ClockFile> ClockFile::open(const std::filesystem::path& path, TimePoint start,
                                           std::string& error) {
    const auto fail = [&](const std::string& what) {
        error = "clock file " + path.string() + ": " + what;
        return nullptr;
    };
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        (info.st_size != 0 && info.st_size != static_cast<off_t>(kSize))) {
        ::close(fd);
        return fail("not a clock file (one 8-byte word)");
    }
    // Two processes creating it at once both grow it to the same size, which loses nothing.
    if (info.st_size == 0 && ::ftruncate(fd, kSize) != 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        return fail(why);
    }
    void* mapped = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) return fail(std::strerror(errno));
    auto* word = static_cast<std::int64_t*>(mapped);
    // A new file reads zero; whichever process gets there first sets the start.
    std::int64_t unset = 0;
    const auto startNanos =
        std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    atomicWord(word).compare_exchange_strong(unset, startNanos);
    return std::unique_ptr<ClockFile>(new ClockFile(word));
}

ClockFile::~ClockFile() {
    ::munmap(word_, kSize);
}

ClockFile::TimePoint ClockFile::now() const {
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(
        std::chrono::nanoseconds(atomicWord(word_).load())));
}

void ClockFile::advance(std::chrono::nanoseconds by) {
    atomicWord(word_).fetch_add(by.count());
}

}  // namespace dd
