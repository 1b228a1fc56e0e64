#pragma once

#include <atomic>
#include <cstddef>

namespace dd::backoffice {

// This thread's own number, given out in turn the first time it asks: spreads threads over the
// shards of what they all write to, so that up to as many threads as shards never share one.
inline std::size_t threadTurn() {
    static std::atomic<std::size_t> next{0};
    thread_local const std::size_t turn = next++;
    return turn;
}

}  // namespace dd::backoffice
