#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "backoffice/cache/CommitWatch.h"

namespace dd::backoffice {

// Values read from the database, answered again from memory until the next commit anywhere
// (see CommitWatch). Only values that exist are kept, so that asking for made-up keys cannot
// fill memory. Keys spread over shards, so that threads asking for different keys seldom meet
// on one lock, and those asking for the same one share it.
template <class Value>
class ReadCache {
  public:
    // Without a watch nothing is kept: every read goes to the database.
    explicit ReadCache(const CommitWatch* watch) : watch_(watch) {}
    ReadCache(const ReadCache&) = delete;
    ReadCache& operator=(const ReadCache&) = delete;

    // The value kept for `key` at the current stamp when `fits` accepts it; otherwise what
    // `load` reads from the database, kept for that stamp.
    template <class Load, class Fits>
    std::optional<Value> get(std::string_view key, const Load& load, const Fits& fits) {
        const std::optional<std::uint64_t> stamp = watch_ ? watch_->stamp() : std::nullopt;
        if (!stamp) return load();
        Shard& shard = shards_[std::hash<std::string_view>{}(key) % shards_.size()];
        {
            std::shared_lock lock(shard.mutex);
            const auto found = shard.entries.find(key);
            if (found != shard.entries.end() && found->second.stamp == *stamp &&
                fits(found->second.value)) {
                return found->second.value;
            }
        }
        // Read after the stamp was taken, so the value is at least as new as the stamp says.
        std::optional<Value> value = load();
        if (value) {
            std::unique_lock lock(shard.mutex);
            shard.entries.insert_or_assign(std::string(key), Entry{*stamp, *value});
        }
        return value;
    }

    template <class Load>
    std::optional<Value> get(std::string_view key, const Load& load) {
        return get(key, load, [](const Value&) { return true; });
    }

  private:
    struct Entry {
        std::uint64_t stamp;
        Value value;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    struct Shard {
        std::shared_mutex mutex;
        std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> entries;
    };

    const CommitWatch* watch_;
    std::array<Shard, 16> shards_;
};

}  // namespace dd::backoffice
