/*
 * Converts a ticket's bets to their stored text and back. `betsText` turns {0,10} and {3,20} into
 * "0:10,3:20,", and `parseBets` cuts that at each comma, then at the colon.
 */
#include "backoffice/storage/TicketBets.h"

#include <charconv>

namespace dd::backoffice {
namespace {

template <typename Number>
bool readNumber(std::string_view text, Number& value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12x" parses as 12 but stops at the x, so it is refused.
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string betsText(const TicketBets& bets) {
    std::string text;
    for (const auto& [cell, amount] : bets) {
        text += std::to_string(cell) + ':' + std::to_string(amount) + ',';
    }
    return text;
}

std::optional<TicketBets> parseBets(std::string_view text) {
    TicketBets bets;
    // Empty text gives an empty list, not nullopt.
    while (!text.empty()) {
        const auto comma = text.find(',');
        // The last bet needs its comma too, so "0:10" is refused.
        if (comma == std::string_view::npos) return std::nullopt;
        const std::string_view bet = text.substr(0, comma);
        const auto colon = bet.find(':');
        int cell = 0;
        std::int64_t amount = 0;
        if (colon == std::string_view::npos || !readNumber(bet.substr(0, colon), cell) ||
            !readNumber(bet.substr(colon + 1), amount)) {
            return std::nullopt;
        }
        bets.emplace_back(cell, amount);
        text.remove_prefix(comma + 1);
    }
    return bets;
}

}  // namespace dd::backoffice
