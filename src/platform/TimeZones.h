#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace dd {

// Converts instants to the wall-clock time of a named zone of the system's zone database
// (Howard Hinnant's date/tz over /usr/share/zoneinfo). Ids are IANA names ("Asia/Kolkata") or
// the common Windows names ("India Standard Time"), mapped to IANA. An id may hold only
// letters, digits, "_+-/" and spaces. The local zone of the machine is left to SystemClock.
class TimeZones {
  public:
    static std::optional<DateTime> convert(std::chrono::system_clock::time_point instant,
                                           std::string_view zoneId, std::string* error);
    // Offset from UTC of the zone at the instant.
    static std::optional<std::chrono::seconds> utcOffset(
        std::chrono::system_clock::time_point instant, std::string_view zoneId, std::string* error);

    // The IANA name for a Windows zone id; any other id unchanged.
    static std::string ianaName(std::string_view zoneId);
};

}  // namespace dd
