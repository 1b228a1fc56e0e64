/*
 * Routes messages to stderr and to the subscribers, depending on the calling thread and the echo
 * flag. All state sits in one LogHub, created on first use. The subscriber list has no lock, so
 * subscribe and unsubscribe belong on the UI thread, the same one that delivers.
 */
#include "platform/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace dd {
namespace {

struct LogHub {
    std::vector<std::pair<Log::SubscriptionId, Log::Subscriber>> subscribers;
    Log::SubscriptionId nextId = 1;
    std::atomic<bool> echo{false};
    std::once_flag bound;
    std::thread::id uiThread;
    bool delivering = false;
};

LogHub& hub() {
    static LogHub instance;
    return instance;
}

bool onUiThread() {
    auto& h = hub();
    std::call_once(h.bound, [&] { h.uiThread = std::this_thread::get_id(); });
    return h.uiThread == std::this_thread::get_id();
}

}  // namespace

void Log::write(std::string_view message, LogType type) {
    auto& h = hub();
    const bool ui = onUiThread();
    if (h.echo.load() || !ui) {
        std::fprintf(stderr, "%s%.*s\n", type == LogType::Error ? "[error] " : "",
                     static_cast<int>(message.size()), message.data());
    }
    // A subscriber that logs from inside its own delivery would recurse without end.
    if (!ui || h.delivering) return;
    h.delivering = true;
    // Delivery runs over a copy because a subscriber may subscribe or unsubscribe while it is
    // called, which would invalidate iterators into the list. One removed that way still gets the
    // current message.
    const auto snapshot = h.subscribers;
    for (const auto& [id, subscriber] : snapshot) subscriber(message, type);
    h.delivering = false;
}

Log::SubscriptionId Log::subscribe(Subscriber subscriber) {
    auto& h = hub();
    h.subscribers.emplace_back(h.nextId, std::move(subscriber));
    return h.nextId++;
}

void Log::unsubscribe(SubscriptionId id) {
    auto& subs = hub().subscribers;
    std::erase_if(subs, [id](const auto& entry) { return entry.first == id; });
}

void Log::setEchoToStderr(bool on) {
    hub().echo.store(on);
}

void Log::bindToCurrentThread() {
    auto& h = hub();
    // Uses up the once flag, so that a later write cannot claim the UI role for its own thread.
    std::call_once(h.bound, [&] { h.uiThread = std::this_thread::get_id(); });
    h.uiThread = std::this_thread::get_id();
}

}  // namespace dd
