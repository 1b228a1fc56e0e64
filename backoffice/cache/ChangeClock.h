#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace dd::backoffice {

// What a value kept in memory was read from, and what a commit changes: a retailer's account
// record, live session or sales (ledger, balance, tickets), or a game's draws (its results and
// every retailer's state on them).
enum class Topic : std::uint8_t { Account, Session, Sales, Game };

// The topics a commit changed, or everything (a commit nobody described, another process's
// that its watch cannot read).
class Changes {
  public:
    static Changes everything() { return Changes(true); }
    static Changes none() { return Changes(false); }
    static Changes sales(std::span<const std::string_view> retailers) {
        Changes changes(false);
        for (const std::string_view retailer : retailers) changes.add(Topic::Sales, retailer);
        return changes;
    }

    Changes& add(Topic topic, std::string_view name);
    bool all() const { return all_; }
    std::span<const std::size_t> slots() const { return slots_; }

  private:
    explicit Changes(bool all) : all_(all) {}

    bool all_;
    std::vector<std::size_t> slots_;
};

// Counts the changes to what the read caches keep: one count for everything and one per slot
// of a fixed table that every topic falls into (topics that share a slot are changed
// together, which costs a read and never a stale answer; the table never grows). A value is
// kept with the counts of its topics as they were before it was read, and answered again
// while they have not moved. Counts move after the commit they stand for, before its caller
// is answered: a value read meanwhile may be the new one, kept under the old counts, and is
// read again once they move.
class ChangeClock {
  public:
    static constexpr std::size_t kSlots = 4096;

    static std::size_t slotOf(Topic topic, std::string_view name) {
        const std::size_t hash = std::hash<std::string_view>{}(name);
        return (hash * 4 + static_cast<std::size_t>(topic)) % kSlots;
    }

    // The topics a value depends on: one or two (`second` may repeat `first`).
    struct Reads {
        std::size_t first;
        std::size_t second;
    };
    static Reads reads(Topic topic, std::string_view name) {
        const std::size_t slot = slotOf(topic, name);
        return {slot, slot};
    }
    static Reads reads(Topic topic, std::string_view name, Topic also, std::string_view other) {
        return {slotOf(topic, name), slotOf(also, other)};
    }

    struct Mark {
        std::uint64_t all = 0;
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        bool operator==(const Mark&) const = default;
    };
    Mark mark(const Reads& reads) const {
        return {all_.load(std::memory_order_acquire),
                slots_[reads.first].load(std::memory_order_acquire),
                slots_[reads.second].load(std::memory_order_acquire)};
    }

    void changed(const Changes& changes) {
        if (changes.all()) {
            changedEverything();
            return;
        }
        for (const std::size_t slot : changes.slots()) {
            slots_[slot].fetch_add(1, std::memory_order_acq_rel);
        }
    }
    void changedEverything() { all_.fetch_add(1, std::memory_order_acq_rel); }

  private:
    std::atomic<std::uint64_t> all_{0};
    std::array<std::atomic<std::uint64_t>, kSlots> slots_{};
};

inline Changes& Changes::add(Topic topic, std::string_view name) {
    slots_.push_back(ChangeClock::slotOf(topic, name));
    return *this;
}

}  // namespace dd::backoffice
