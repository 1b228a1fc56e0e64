/*
 * Turns numbers into text with std::to_chars, which ignores the locale; a value that is not finite
 * gives "0", and negative zero loses its sign.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <cmath>

namespace dd {

std::string wholeNumberText(double value) {
    if (!std::isfinite(value)) return "0";
    // Rounded first because to_chars alone settles ties to even and would print 12.5 as "12".
    const double rounded = std::round(value);
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 0);
    std::string text(buffer, result.ptr);
    return text == "-0" ? "0" : text;
}

std::string plainNumberText(float value) {
    if (!std::isfinite(value)) return "0";
    // Shortest text that reads back as the same float, never in exponent form.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // 1e10f first comes out as "1e+10" and is then rewritten as "10000000000".
    if (text.find('e') != std::string::npos) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        text.assign(buffer, result.ptr);
    }
    return text == "-0" ? "0" : text;
}

}  // namespace dd
