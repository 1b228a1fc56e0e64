/*
 * Turns typed digits into an int and words a refused transfer, keeping no state.
 */
#include "shell/TypedNumber.h"

namespace dd {

std::optional<int> typedWholeNumber(std::string_view text) {
    // Nine digits reach at most 999999999, so the sum below cannot overflow a 32-bit int.
    constexpr std::size_t kMaxDigits = 9;
    if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string transferRefusedText(const std::string& message) {
    return message.empty() ? "Points not sent" : "Points not sent: " + message;
}

}  // namespace dd
