#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace dd::backoffice {

// Reply bodies that follow from a few inputs alone, kept per key so that a call whose inputs
// equal those of the kept body gets it without building it again: the terminals of a retailer
// poll within the same second, when nothing their reply shows has moved. Nothing is ever stale
// (a body is only reused for equal inputs), so nothing needs invalidating. Keys fall into a
// fixed table of slots, one key a slot: keys that meet in a slot take it in turn, which costs a
// build and never a wrong answer, and memory stays bounded whatever keys are asked for.
// `Inputs` must be copyable and equality-comparable; it holds whatever the body was built from.
template <class Inputs, std::size_t kSlots = 512>
class ReplyMemo {
  public:
    // The body kept for `key` when it was built from `inputs`; otherwise what `build` returns,
    // kept for the calls after.
    template <class Build>
    std::string get(std::string_view key, const Inputs& inputs, const Build& build) {
        Slot& slot = slots_[std::hash<std::string_view>{}(key) % kSlots];
        {
            std::shared_lock lock(slot.mutex);
            if (slot.kept && slot.key == key && slot.kept->inputs == inputs) {
                return slot.kept->body;
            }
        }
        std::string body = build();
        std::unique_lock lock(slot.mutex);
        slot.key.assign(key);
        slot.kept.emplace(Kept{inputs, body});
        return body;
    }

  private:
    struct Kept {
        Inputs inputs;
        std::string body;
    };
    // Apart, so that threads on neighbouring slots do not share a cache line.
    struct alignas(64) Slot {
        std::shared_mutex mutex;
        std::string key;
        std::optional<Kept> kept;
    };

    std::array<Slot, kSlots> slots_;
};

}  // namespace dd::backoffice
