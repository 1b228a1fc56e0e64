#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PosixTimeZoneRule.h"

namespace dd {

// One time zone read from TZif data (RFC 8536, versions 1 to 4): its transitions, local time
// types and the footer rule that covers instants after the last transition. Finding the file
// for a zone name is left to TimeZones.
class TzifZone {
  public:
    // Refuses malformed data with the reason in *error.
    static std::optional<TzifZone> parse(std::string_view bytes, std::string* error);

    // Seconds east of UTC at an instant given in seconds since 1970 UTC.
    std::int32_t offsetAt(std::int64_t unixSeconds) const;

  private:
    std::vector<std::int64_t> transitions_;
    std::vector<std::uint8_t> transitionTypes_;
    std::vector<std::int32_t> typeOffsets_;
    std::optional<PosixTimeZoneRule> footer_;
};

}  // namespace dd
