#pragma once

#include <string>
#include <vector>

#include "platform/Log.h"

namespace dd::test {

// Collects what is written to the log while it lives; judging the lines is left to the test.
class LogCapture {
  public:
    LogCapture() {
        Log::bindToCurrentThread();
        id_ = Log::subscribe([this](std::string_view message, LogType type) {
            lines.emplace_back(message);
            if (type == LogType::Error) errors.emplace_back(message);
        });
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() { Log::unsubscribe(id_); }

    std::vector<std::string> lines;
    std::vector<std::string> errors;

  private:
    Log::SubscriptionId id_ = 0;
};

}  // namespace dd::test
