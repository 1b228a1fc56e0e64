#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace dd {

// A clock that processes share through a file of one 64-bit word, the nanoseconds since the
// Unix epoch (UTC) in the machine's byte order, mapped into each of them and read and written
// atomically. Tests run the terminal and the back office on one such clock: the terminal's
// headless driver moves it on as its simulated clock advances and everything else only reads
// it, so both programs see the same time. It never moves by itself. Both programs' clock
// adapters read it; what time to start from and when to move it is the caller's.
class ClockFile {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Maps the file at `path`, creating it reading `start` when it is missing or empty; an
    // existing clock file keeps its time. Anything other than an 8-byte file is refused (nullptr
    // and `error` said), so that a mistyped path cannot damage a file of another kind.
    static std::unique_ptr<ClockFile> open(const std::filesystem::path& path, TimePoint start,
                                           std::string& error);
    ClockFile(const ClockFile&) = delete;
    ClockFile& operator=(const ClockFile&) = delete;
    ~ClockFile();

    TimePoint now() const;
    void advance(std::chrono::nanoseconds by);

    static constexpr std::size_t kSize = sizeof(std::int64_t);

  private:
    explicit ClockFile(std::int64_t* word) : word_(word) {}

    std::int64_t* word_;
};

}  // namespace dd
