#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace date {
class time_zone;
}

namespace dd::backoffice {

// The server's local time and the text forms of it that the terminal reads: draws are aligned
// to local wall-clock times and every reply shows local times. The system zone follows the
// process's TZ (a zone name of the system's database, read with date/tz; a POSIX rule such as
// "XST-3", which the database does not hold, is left to the C library), else /etc/localtime;
// tests use a fixed offset so that results do not depend on the machine.
class TimeZone {
  public:
    static TimeZone system();
    static TimeZone fixed(std::chrono::seconds offset);

    // Seconds to add to Unix seconds to get local wall-clock seconds at that moment.
    std::int64_t offsetAt(std::int64_t unixSeconds) const;
    std::int64_t toLocal(std::int64_t unixSeconds) const;
    // The Unix seconds of a local wall-clock time; in a repeated hour, the first.
    std::int64_t fromLocal(std::int64_t localSeconds) const;

    // "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "HH:mm" and "h:mm tt" ("2:05 PM").
    std::string dateTime(std::int64_t unixSeconds) const;
    std::string date(std::int64_t unixSeconds) const;
    std::string hourMinute(std::int64_t unixSeconds) const;
    std::string clock12(std::int64_t unixSeconds) const;
    // The Unix seconds of a "yyyy-MM-dd HH:mm:ss" local time; nullopt for any other text.
    std::optional<std::int64_t> parseDateTime(std::string_view text) const;
    // Local midnight of a "yyyy-MM-dd" day as Unix seconds; nullopt for anything else.
    std::optional<std::int64_t> dayStart(std::string_view date) const;
    // Local wall-clock seconds of the start of the day after the one containing `localSeconds`.
    static std::int64_t nextLocalMidnight(std::int64_t localSeconds);

  private:
    TimeZone(std::optional<std::chrono::seconds> fixedOffset, const date::time_zone* zone)
        : fixed_(fixedOffset), zone_(zone) {}

    std::optional<std::chrono::seconds> fixed_;
    // The named zone; none for a fixed offset or a rule only the C library reads.
    const date::time_zone* zone_ = nullptr;
};

}  // namespace dd::backoffice
