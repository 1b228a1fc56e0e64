#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Runtime.h"

namespace dd {

// Work that must not delay what the screen is about to show, such as a durable write that
// nothing reads back at once: each piece runs in the frame after the one in which its holder
// let go, so the frame that shows the outcome is already out. What is still waiting when this
// goes away runs then, in order, so that nothing queued is lost when the terminal closes.
class DeferredWork {
  public:
    explicit DeferredWork(Runtime& runtime);
    DeferredWork(const DeferredWork&) = delete;
    DeferredWork& operator=(const DeferredWork&) = delete;
    ~DeferredWork();

    // Runs `work` in the frame after the one in which the last owner of `holding` let it go.
    void afterRelease(std::weak_ptr<const void> holding, std::function<void()> work);
    // Runs everything waiting now (the application is about to be paused, say).
    void runAll();

  private:
    struct Entry {
        std::weak_ptr<const void> holding;
        std::optional<std::uint64_t> releasedInFrame;
        std::function<void()> work;
    };
    void poll();

    Runtime& runtime_;
    std::uint64_t poller_ = 0;
    std::deque<Entry> waiting_;
};

}  // namespace dd
