#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace dd::backoffice {

// Writes one line per request: method, path, status and time taken, as text on the error
// stream, or as one JSON object a line to a file when one is given (reopened on request, so
// that the file can be rotated). Query strings carry passwords and headers cookies, so only the
// path before '?' is ever written; bodies and headers never are. Problems and notices go to the
// error stream either way.
class AccessLog {
  public:
    explicit AccessLog(std::ostream& out, std::optional<std::string> file = std::nullopt);

    void request(std::string_view method, std::string_view target, unsigned status,
                 std::chrono::microseconds elapsed);
    // For failures of the server itself; the caller keeps secrets out of the message. A failure
    // that repeats (a database gone, full or locked, failing every request) is written once;
    // how often it repeated is written when another message comes.
    void problem(std::string_view message);
    // For events an operator should see that are not failures (draw engine decisions).
    void notice(std::string_view message);
    // Opens the file anew (after it was moved away); a no-op without one.
    void reopen();

    // Text from the network as one printable line of bounded length, for messages.
    static std::string printable(std::string_view text);

  private:
    void openFile();

    std::mutex mutex_;
    std::ostream& out_;
    std::string lastProblem_;
    std::int64_t repeats_ = 0;
    std::optional<std::string> path_;
    std::ofstream file_;
};

}  // namespace dd::backoffice
