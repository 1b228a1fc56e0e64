/*
 * Keeps a queue of work that the runtime's frame poller runs in order, each piece once the object
 * it watches was found expired in an earlier frame, unless runAll() gets there first.
 */
#include "platform/DeferredWork.h"

#include <utility>

namespace dd {

DeferredWork::DeferredWork(Runtime& runtime)
    : runtime_(runtime), poller_(runtime.addFramePoller([this] { poll(); })) {}

DeferredWork::~DeferredWork() {
    runtime_.removeFramePoller(poller_);
    runAll();
}

void DeferredWork::afterRelease(std::weak_ptr<const void> holding, std::function<void()> work) {
    waiting_.push_back(Entry{std::move(holding), std::nullopt, std::move(work)});
}

void DeferredWork::runAll() {
    while (!waiting_.empty()) {
        auto work = std::move(waiting_.front().work);
        waiting_.pop_front();
        work();
    }
}

void DeferredWork::poll() {
    const std::uint64_t frame = runtime_.frameCount();
    for (Entry& entry : waiting_) {
        // Stamped by the first poll that finds the holder gone, so the work waits for a later
        // frame.
        if (!entry.releasedInFrame && entry.holding.expired()) entry.releasedInFrame = frame;
    }
    // In order: a piece waits for every piece queued before it.
    while (!waiting_.empty() && waiting_.front().releasedInFrame &&
           *waiting_.front().releasedInFrame < frame) {
        auto work = std::move(waiting_.front().work);
        // Popped before the call, so the work may queue more without disturbing the entry in use.
        waiting_.pop_front();
        work();
    }
}

}  // namespace dd
