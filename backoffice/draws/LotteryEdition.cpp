/*
 * Turns the bet fields a terminal sends into one integer code and a stake in points, and later
 * evaluates that code against the drawn values. bet() checks and packs, sentForm() unpacks the
 * code into the sent text, and win() unpacks it to compute the payout, so the three must agree on
 * the value's layout and on each kind's position in kinds_. Reordering kinds_ changes the meaning
 * of codes already stored. resultText() and parseResult() use different text forms for a result.
 */
#include "backoffice/draws/LotteryEdition.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace dd::backoffice {
namespace {

// Digits only, as many as expected: no sign, no space, no fraction.
std::optional<int> digitsValue(std::string_view text, std::size_t count) {
    if (text.size() != count) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A whole quantity ("30"; "30.0", "+30" and "3e1" are refused: the terminal sends integers).
std::optional<std::int64_t> quantityValue(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars would accept a minus sign, so the first character must be a digit. The length
    // limit keeps the value below 1000000.
    if (text.empty() || text.size() > 6 || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Leading zeros count as digits: 7 gives {0, 0, 7}, the number 007.
std::array<int, 3> digitsOf(int value) {
    return {value / 100, value / 10 % 10, value % 10};
}

// How many different three-digit numbers are orderings of these digits: 1, 3 or 6.
int orderings(std::array<int, 3> d) {
    if (d[0] == d[1] && d[1] == d[2]) return 1;
    if (d[0] == d[1] || d[1] == d[2] || d[0] == d[2]) return 3;
    return 6;
}

std::string padded(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

}  // namespace

LotteryEdition::LotteryEdition(std::vector<std::string_view> sets, std::vector<Kind> kinds,
                               int drawnValues, int valueRange, Quantity quantity)
    : sets_(std::move(sets)),
      kinds_(std::move(kinds)),
      drawnValues_(drawnValues),
      valueRange_(valueRange),
      quantity_(quantity) {}

std::optional<LotteryEdition::Bet> LotteryEdition::bet(std::string_view number,
                                                       std::string_view kind,
                                                       std::string_view quantity) const {
    const auto found =
        std::find_if(kinds_.begin(), kinds_.end(), [&](const Kind& k) { return k.sent == kind; });
    if (found == kinds_.end()) return std::nullopt;
    const int kindIndex = static_cast<int>(found - kinds_.begin());
    std::optional<int> value;
    switch (found->pattern) {
        case Pattern::SetAndTwoDigits: {
            const auto set =
                number.size() == 4 ? digitsValue(number.substr(0, 2), 2) : std::nullopt;
            // The length is tested first because substr(2) throws on a text shorter than two
            // characters.
            const auto cell = number.size() == 4 ? digitsValue(number.substr(2), 2) : std::nullopt;
            // "0207" becomes 2 * 100 + 7 = 207. Two digits for each part keep the value at 9999 or
            // less, below kKindSpan, so it cannot run into the kind's part of the code.
            if (set && cell && *set < static_cast<int>(sets_.size())) value = *set * 100 + *cell;
            break;
        }
        case Pattern::ThreeDigits:
        case Pattern::Box:
            value = digitsValue(number, 3);
            break;
        case Pattern::FrontPair:
        case Pattern::BackPair:
        case Pattern::SplitPair:
            value = digitsValue(number, 2);
            break;
    }
    if (!value) return std::nullopt;
    // The quantity as sent: units in Vorla, points (a multiple of the unit) in Hockey.
    const auto sent = quantityValue(quantity);
    if (!sent || *sent < 1) return std::nullopt;
    // With Hockey's unit of 10, "20" is 2 units and passes, "25" is refused, and the highest
    // quantity is 999 * 10 = 9990.
    if (*sent % quantity_.unit != 0 || *sent / quantity_.unit > quantity_.maxUnits) {
        return std::nullopt;
    }
    // Hockey's box is kind 1, so "123" gets the code 1 * 10000 + 123 = 10123. In Vorla a quantity
    // of "30" costs 30 * 2 = 60 points.
    return Bet{kindIndex * kKindSpan + *value, *sent * quantity_.pointsPerSent};
}

std::optional<LotteryEdition::SentForm> LotteryEdition::sentForm(int code) const {
    const auto kindIndex = static_cast<std::size_t>(code / kKindSpan);
    // The sign needs its own test: -5 / 10000 truncates to 0 and would pass as the first kind.
    if (code < 0 || kindIndex >= kinds_.size()) return std::nullopt;
    const Kind& kind = kinds_[kindIndex];
    const int value = code % kKindSpan;
    switch (kind.pattern) {
        case Pattern::SetAndTwoDigits:
            return SentForm{kind.sent, padded(value / 100, 2) + padded(value % 100, 2)};
        case Pattern::ThreeDigits:
        case Pattern::Box:
            return SentForm{kind.sent, padded(value, 3)};
        case Pattern::FrontPair:
        case Pattern::BackPair:
        case Pattern::SplitPair:
            return SentForm{kind.sent, padded(value, 2)};
    }
    return std::nullopt;
}

std::int64_t LotteryEdition::win(int code, std::int64_t points, std::span<const int> drawn,
                                 std::span<const std::int64_t> multipliers) const {
    const auto kindIndex = static_cast<std::size_t>(code / kKindSpan);
    const int value = code % kKindSpan;
    // A kind index out of range, a kind without a multiplier or an empty draw wins nothing instead
    // of reading past the end.
    if (kindIndex >= kinds_.size() || kindIndex >= multipliers.size() || drawn.empty()) return 0;
    const std::int64_t multiplier = multipliers[kindIndex];
    const auto d = digitsOf(drawn[0]);
    const auto b = digitsOf(value);
    switch (kinds_[kindIndex].pattern) {
        case Pattern::SetAndTwoDigits: {
            const auto set = static_cast<std::size_t>(value / 100);
            return set < drawn.size() && drawn[set] == value % 100 ? points * multiplier : 0;
        }
        case Pattern::ThreeDigits:
            return drawn[0] == value ? points * multiplier : 0;
        // At multiplier 150 a stake of 10 pays 1500 on 123 (six orderings), 3000 on 112 (three)
        // and 9000 on 111 (one). Multiplying by 6 before dividing keeps the integer result exact.
        case Pattern::Box: {
            // Sorting copies makes the order irrelevant: bet 211 and drawn 121 both become 1, 1,
            // 2.
            auto sortedBet = b;
            auto sortedDrawn = d;
            std::sort(sortedBet.begin(), sortedBet.end());
            std::sort(sortedDrawn.begin(), sortedDrawn.end());
            if (sortedBet != sortedDrawn) return 0;
            // The multiplier is for six orderings; fewer orderings are likelier to come and
            // pay in proportion, so every box returns the same share of its stake.
            return points * multiplier * 6 / orderings(b);
        }
        case Pattern::FrontPair:
            return d[0] * 10 + d[1] == value ? points * multiplier : 0;
        case Pattern::BackPair:
            return d[1] * 10 + d[2] == value ? points * multiplier : 0;
        case Pattern::SplitPair:
            return d[0] * 10 + d[2] == value ? points * multiplier : 0;
    }
    return 0;
}

std::string LotteryEdition::resultText(std::span<const int> drawn) const {
    if (drawnValues_ == 1) return drawn.empty() ? std::string() : padded(drawn[0], 3);
    // ",SSSNN,..." : a three-digit set index and the set's two digits per piece, after a comma.
    std::string text;
    // Drawn values {7, 42} give ",00007,00142".
    for (std::size_t set = 0; set < drawn.size(); ++set) {
        text += ',' + padded(static_cast<int>(set), 3) + padded(drawn[set], 2);
    }
    return text;
}

// With two values per draw, "7,42" gives {7, 42}. An empty item, such as the one after a trailing
// comma or before the leading comma resultText() writes, refuses the whole text.
std::optional<std::vector<int>> LotteryEdition::parseResult(std::string_view text) const {
    std::vector<int> values;
    while (true) {
        const auto comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        int value = 0;
        const auto [stop, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
        // Comparing `stop` with the item's end refuses a number with something behind it, such as
        // "7x".
        if (item.empty() || ec != std::errc() || stop != item.data() + item.size() || value < 0 ||
            value >= valueRange_) {
            return std::nullopt;
        }
        values.push_back(value);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (static_cast<int>(values.size()) != drawnValues_) return std::nullopt;
    return values;
}

}  // namespace dd::backoffice
