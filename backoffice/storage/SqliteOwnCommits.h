#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace dd::backoffice {

// The recent commits this process made to an SQLite file, by their number in the file's WAL
// index (its header counts every commit of every connection), so that the commit watch can
// tell them from other processes' commits: this process tells the read caches itself what its
// own changed. A writer expects its number while it holds the file's write lock (no other
// commit can take it), then settles it: its commit wrote to the log, or the number is not its
// own after all (nothing written, or the commit failed). A number the watch cannot find here
// (too old, overwritten, forgotten) is taken for another process's.
class SqliteOwnCommits {
  public:
    enum class Verdict { Ours, Expected, NotOurs };

    void expect(std::uint32_t number) {
        slot(number).store(word(number, kExpected), std::memory_order_release);
    }
    void settle(std::uint32_t number, bool ours) {
        std::uint64_t expected = word(number, kExpected);
        slot(number).compare_exchange_strong(expected, ours ? word(number, kOurs) : 0,
                                             std::memory_order_acq_rel);
    }
    Verdict of(std::uint32_t number) const {
        const std::uint64_t kept = slots_[number % kKept].load(std::memory_order_acquire);
        if (kept >> 2 != number) return Verdict::NotOurs;
        if ((kept & 3) == kOurs) return Verdict::Ours;
        return (kept & 3) == kExpected ? Verdict::Expected : Verdict::NotOurs;
    }
    // After the index was found changed in a way no run of commits explains (rebuilt,
    // started afresh): numbers may repeat.
    void forget() {
        for (auto& kept : slots_) kept.store(0, std::memory_order_release);
    }

    // How many commits back a number can still be found.
    static constexpr std::size_t kKept = 1024;

  private:
    static constexpr std::uint64_t kExpected = 1;
    static constexpr std::uint64_t kOurs = 2;

    static std::uint64_t word(std::uint32_t number, std::uint64_t state) {
        return (std::uint64_t{number} << 2) | state;
    }
    std::atomic<std::uint64_t>& slot(std::uint32_t number) { return slots_[number % kKept]; }

    std::array<std::atomic<std::uint64_t>, kKept> slots_{};
};

}  // namespace dd::backoffice
