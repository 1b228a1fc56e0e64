#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "backoffice/cache/ChangeClock.h"
#include "backoffice/cache/CommitWatch.h"
#include "backoffice/core/TextKeyedMap.h"

namespace dd::backoffice {

// Values read from the database, answered again from memory until a commit changes one of the
// topics they were read from (see ChangeClock), whichever process made it (see CommitWatch).
// Only values that exist are kept, so that asking for made-up keys cannot fill memory. Keys
// spread over shards, so that threads asking for different keys seldom meet on one lock, and
// those asking for the same one share it.
template <class Value>
class ReadCache {
  public:
    // Without a watch nothing is kept: every read goes to the database.
    ReadCache(const ChangeClock& clock, CommitWatch* watch) : clock_(clock), watch_(watch) {}
    ReadCache(const ReadCache&) = delete;
    ReadCache& operator=(const ReadCache&) = delete;

    // The value kept for `key` while its topics (`reads`) have not changed, when `fits`
    // accepts it; otherwise what `load` reads from the database, kept.
    template <class Load, class Fits>
    std::optional<Value> get(std::string_view key, const ChangeClock::Reads& reads,
                             const Load& load, const Fits& fits) {
        if (watch_ == nullptr || !watch_->catchUp()) return load();
        // Taken before the read, so that a commit landing meanwhile moves the counts past it.
        const ChangeClock::Mark mark = clock_.mark(reads);
        Shard& shard = shards_[std::hash<std::string_view>{}(key) % shards_.size()];
        {
            std::shared_lock lock(shard.mutex);
            const auto found = shard.entries.find(key);
            if (found != shard.entries.end() && found->second.mark == mark &&
                fits(found->second.value)) {
                return found->second.value;
            }
        }
        std::optional<Value> value = load();
        if (value) {
            std::unique_lock lock(shard.mutex);
            shard.entries.insert_or_assign(std::string(key), Entry{mark, *value});
        }
        return value;
    }

    template <class Load>
    std::optional<Value> get(std::string_view key, const ChangeClock::Reads& reads,
                             const Load& load) {
        return get(key, reads, load, [](const Value&) { return true; });
    }

  private:
    struct Entry {
        ChangeClock::Mark mark;
        Value value;
    };
    struct Shard {
        std::shared_mutex mutex;
        TextKeyedMap<Entry> entries;
    };

    const ChangeClock& clock_;
    CommitWatch* watch_;
    std::array<Shard, 16> shards_;
};

}  // namespace dd::backoffice
