#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dd {

enum class LogType { Log, Warning, Error };

// The diagnostic log stream: every subsystem writes short messages here, and subscribers (the
// on-screen mirror, the log file, stderr) receive them on the UI thread. Messages written on
// other threads go to stderr only; subscribers never see them, so they need no locking.
class Log {
  public:
    using Subscriber = std::function<void(std::string_view message, LogType type)>;
    using SubscriptionId = std::size_t;

    static void write(std::string_view message, LogType type = LogType::Log);
    static void error(std::string_view message) { write(message, LogType::Error); }

    static SubscriptionId subscribe(Subscriber subscriber);
    static void unsubscribe(SubscriptionId id);

    // Echo to stderr as well (the programs turn it on; tests keep their output quiet).
    static void setEchoToStderr(bool on);

    // Marks the calling thread as the UI thread; the first thread to write is taken otherwise.
    static void bindToCurrentThread();
};

}  // namespace dd
