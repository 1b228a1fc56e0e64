#include "backoffice/http/AccessLog.h"

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace dd::backoffice {
namespace {

constexpr std::size_t kMaxLoggedPath = 200;

// Now as UTC in ISO 8601 with milliseconds: "2026-12-24T08:51:25.123Z".
std::string utcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(millis));
    return text;
}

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

AccessLog::AccessLog(std::ostream& out, std::optional<std::string> file)
    : out_(out), path_(std::move(file)) {
    if (path_) openFile();
}

void AccessLog::openFile() {
    file_.close();
    file_.clear();
    file_.open(*path_, std::ios::app);
    if (!file_) throw std::runtime_error("cannot open the log file '" + *path_ + "'");
}

void AccessLog::reopen() {
    if (!path_) return;
    std::lock_guard lock(mutex_);
    try {
        openFile();
    } catch (const std::exception& error) {
        out_ << "error: " << error.what() << '\n' << std::flush;
    }
}

void AccessLog::request(std::string_view method, std::string_view target, unsigned status,
                        std::chrono::microseconds elapsed) {
    const std::string path = printable(target.substr(0, target.find('?')));
    if (path_) {
        // printable() leaves plain ASCII, which JSON takes as it is.
        const std::string line = nlohmann::ordered_json{{"time", utcNow()},
                                                        {"method", printable(method)},
                                                        {"path", path},
                                                        {"status", status},
                                                        {"us", elapsed.count()}}
                                     .dump() +
                                 '\n';
        std::lock_guard lock(mutex_);
        file_ << line << std::flush;
        return;
    }
    const std::string line = printable(method) + ' ' + path + ' ' + std::to_string(status) + ' ' +
                             std::to_string(elapsed.count()) + "us\n";
    std::lock_guard lock(mutex_);
    out_ << line << std::flush;
}

void AccessLog::problem(std::string_view message) {
    std::lock_guard lock(mutex_);
    if (message == lastProblem_) {
        ++repeats_;
        return;
    }
    if (repeats_ > 0) out_ << "error: the error before repeated " << repeats_ << " more times\n";
    lastProblem_ = message;
    repeats_ = 0;
    out_ << "error: " << message << '\n' << std::flush;
}

void AccessLog::notice(std::string_view message) {
    std::lock_guard lock(mutex_);
    out_ << "notice: " << message << '\n' << std::flush;
}

}  // namespace dd::backoffice
