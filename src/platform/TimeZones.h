#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace dd {

// Converts instants to the wall-clock time of a named zone, reading the system's TZif files.
// Ids are IANA names ("Asia/Kolkata") or the common Windows names ("India Standard Time"),
// mapped to IANA. An id may hold only letters, digits, "_+-/" and spaces, and never names a file
// outside the zone folder. The local zone of the machine is left to SystemClock.
class TimeZones {
  public:
    static constexpr const char* kDefaultRoot = "/usr/share/zoneinfo";

    static std::optional<DateTime> convert(std::chrono::system_clock::time_point instant,
                                           std::string_view zoneId, std::string* error);
    static std::optional<DateTime> convert(std::chrono::system_clock::time_point instant,
                                           std::string_view zoneId, std::string* error,
                                           const std::filesystem::path& root);
    // Offset from UTC of the zone at the instant.
    static std::optional<std::chrono::seconds> utcOffset(
        std::chrono::system_clock::time_point instant, std::string_view zoneId, std::string* error,
        const std::filesystem::path& root = kDefaultRoot);

    // The IANA name for a Windows zone id; any other id unchanged.
    static std::string ianaName(std::string_view zoneId);
};

}  // namespace dd
