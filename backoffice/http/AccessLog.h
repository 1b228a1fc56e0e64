#pragma once

#include <chrono>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

namespace dd::backoffice {

// Writes one line per request: method, path, status and time taken. Query strings carry
// passwords, so only the path before '?' is ever written; bodies are never written.
class AccessLog {
  public:
    explicit AccessLog(std::ostream& out);

    void request(std::string_view method, std::string_view target, unsigned status,
                 std::chrono::microseconds elapsed);
    // For failures of the server itself; the caller keeps secrets out of the message.
    void problem(std::string_view message);
    // For events an operator should see that are not failures (draw engine decisions).
    void notice(std::string_view message);

    // Text from the network as one printable line of bounded length, for messages.
    static std::string printable(std::string_view text);

  private:
    std::mutex mutex_;
    std::ostream& out_;
};

}  // namespace dd::backoffice
