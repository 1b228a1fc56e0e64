#pragma once

#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace dd {

// Formats a date-time with a custom pattern in the usual desktop notation, in English:
//   yyyy year (more y: zero-padded to that width), yy two digits, y no padding
//   MMMM month name, MMM its abbreviation, MM two digits, M no padding
//   dddd day name, ddd its abbreviation, dd two digits, d no padding
//   HH / H 24-hour, hh / h 12-hour (12 for 0), mm / m minutes, ss / s seconds
//   f to fffffff fraction digits (kept to the millisecond, then zeros), tt AM/PM, t A/P
//   'text' or "text" literal, \c the character c, % before a single letter
// Every other character is copied. A pattern is always read as custom, never as a named
// standard format.
std::string format(const DateTime& value, std::string_view pattern);

}  // namespace dd
