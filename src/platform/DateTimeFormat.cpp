/*
 * Builds text from a DateTime by walking the pattern from left to right. Quoted text, escaped
 * characters and characters that are not pattern letters go straight to the output; a run of one
 * pattern letter is counted and handed on with its length, which picks the padding, a name or the
 * number of digits. The value is not validated on the way, and day names need a real date.
 */
#include "platform/DateTimeFormat.h"

#include <algorithm>

namespace dd {
namespace {

constexpr const char* kMonthNames[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};
constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

// The width is a minimum and the sign isn't counted in it: 2024 at width 3 stays 2024, and -5 at
// width 2 becomes -05.
void appendPadded(std::string& out, long long value, std::size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out += '-';
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
}

bool isPatternLetter(char c) {
    return c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'h' || c == 'm' || c == 's' ||
           c == 'f' || c == 't';
}

void appendField(std::string& out, const DateTime& v, char letter, std::size_t count) {
    switch (letter) {
        case 'y':
            if (count <= 2) {
                // 2005 gives 05 for yy and 5 for y.
                appendPadded(out, v.year % 100, count);
            } else {
                appendPadded(out, v.year, count);
            }
            return;
        case 'M':
            // The range test guards the table index; a month outside 1 to 12 is printed as a
            // number.
            if (count >= 3 && v.month >= 1 && v.month <= 12) {
                const std::string_view name = kMonthNames[v.month - 1];
                out += count == 3 ? name.substr(0, 3) : name;
            } else {
                appendPadded(out, v.month, std::min<std::size_t>(count, 2));
            }
            return;
        case 'd':
            if (count >= 3) {
                const std::string_view name = kDayNames[v.dayOfWeek()];
                out += count == 3 ? name.substr(0, 3) : name;
            } else {
                appendPadded(out, v.day, count);
            }
            return;
        case 'H':
            appendPadded(out, v.hour, std::min<std::size_t>(count, 2));
            return;
        case 'h':
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            appendPadded(out, v.hour % 12 == 0 ? 12 : v.hour % 12, std::min<std::size_t>(count, 2));
            return;
        case 'm':
            appendPadded(out, v.minute, std::min<std::size_t>(count, 2));
            return;
        case 's':
            appendPadded(out, v.second, std::min<std::size_t>(count, 2));
            return;
        case 'f': {
            std::string digits;
            // 7 ms becomes 007 first, so ff gives 00 and ffff gives 0070; surplus digits are cut,
            // not rounded.
            appendPadded(digits, v.millisecond, 3);
            digits.resize(std::max<std::size_t>(count, 3), '0');
            out += digits.substr(0, std::min<std::size_t>(count, 7));
            return;
        }
        case 't': {
            const char* meridiem = v.hour < 12 ? "AM" : "PM";
            out += count == 1 ? std::string_view(meridiem, 1) : std::string_view(meridiem);
            return;
        }
        default:
            return;
    }
}

}  // namespace

std::string format(const DateTime& value, std::string_view pattern) {
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            // An unclosed quote takes the rest of the pattern, and a backslash inside quotes is
            // copied as it is.
            const auto end = pattern.find(c, i + 1);
            const auto stop = end == std::string_view::npos ? pattern.size() : end;
            out += pattern.substr(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == '\\') {
            // A backslash at the very end adds nothing.
            if (i + 1 < pattern.size()) out += pattern[i + 1];
            i += 2;
            continue;
        }
        if (c == '%') {
            // Only the percent sign is dropped; the letter after it goes through the normal path.
            ++i;
            continue;
        }
        if (!isPatternLetter(c)) {
            out += c;
            ++i;
            continue;
        }
        std::size_t count = 1;
        while (i + count < pattern.size() && pattern[i + count] == c) ++count;
        appendField(out, value, c, count);
        i += count;
    }
    return out;
}

}  // namespace dd
