#include "backoffice/http/AccessLog.h"

#include <cstdio>
#include <string>

namespace dd::backoffice {
namespace {

constexpr std::size_t kMaxLoggedPath = 200;

}  // namespace

std::string AccessLog::printable(std::string_view text) {
    std::string out;
    for (const char c : text.substr(0, kMaxLoggedPath)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x21 && byte < 0x7f && c != '\\') {
            out.push_back(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    if (text.size() > kMaxLoggedPath) out += "...";
    return out;
}

AccessLog::AccessLog(std::ostream& out) : out_(out) {}

void AccessLog::request(std::string_view method, std::string_view target, unsigned status,
                        std::chrono::microseconds elapsed) {
    const std::string line =
        printable(method) + ' ' + printable(target.substr(0, target.find('?'))) + ' ' +
        std::to_string(status) + ' ' + std::to_string(elapsed.count()) + "us\n";
    std::lock_guard lock(mutex_);
    out_ << line << std::flush;
}

void AccessLog::problem(std::string_view message) {
    std::lock_guard lock(mutex_);
    out_ << "error: " << message << '\n' << std::flush;
}

void AccessLog::notice(std::string_view message) {
    std::lock_guard lock(mutex_);
    out_ << "notice: " << message << '\n' << std::flush;
}

}  // namespace dd::backoffice
