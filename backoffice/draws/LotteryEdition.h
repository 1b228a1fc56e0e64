#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dd::backoffice {

// The rules of one number-lottery edition: how the terminal encodes a bet (number, kind and
// quantity as sent in the save-ticket form), what a drawn result is, what a bet wins, and the
// text forms of results. A bet is stored as a code (kind × kKindSpan + value) and its stake in
// points; payout multipliers are per kind, paid on the stake.
class LotteryEdition {
  public:
    static constexpr int kKindSpan = 10000;

    enum class Pattern {
        // Two-digit set index and two digits: "0207" is set 2 (C), number 07.
        SetAndTwoDigits,
        ThreeDigits,
        // The two digits a pair keeps: front "30" of 30*, back "07" of *07, split "37" of 3*7.
        FrontPair,
        BackPair,
        SplitPair,
        Box,
    };

    struct Kind {
        // As the terminal sends it in `point`.
        std::string_view sent;
        // Key of the payout table.
        std::string_view payoutKey;
        Pattern pattern;
        std::int64_t defaultMultiplier;
    };

    // What the quantity sent with an entry means: a multiple of `unit` (the board's quantity
    // times it), from one unit to `maxUnits`, costing `pointsPerSent` points per sent unit.
    struct Quantity {
        std::int64_t unit = 1;
        std::int64_t pointsPerSent = 1;
        std::int64_t maxUnits = 999;
    };

    struct Bet {
        int code = 0;
        std::int64_t points = 0;
    };

    LotteryEdition(std::vector<std::string_view> sets, std::vector<Kind> kinds, int drawnValues,
                   int valueRange, Quantity quantity);

    const std::vector<std::string_view>& sets() const { return sets_; }
    const std::vector<Kind>& kinds() const { return kinds_; }
    // Values drawn per draw (one per set in Vorla), each from 0 to valueRange - 1.
    int drawnValues() const { return drawnValues_; }
    int valueRange() const { return valueRange_; }

    // One entry of the form; nullopt unless number, kind and quantity follow the encoding.
    std::optional<Bet> bet(std::string_view number, std::string_view kind,
                           std::string_view quantity) const;
    struct SentForm {
        std::string_view kind;
        std::string number;
    };
    // The kind and number a stored code was sent as; nullopt for a code of no kind.
    std::optional<SentForm> sentForm(int code) const;

    // Points won by a bet on the drawn values, given the per-kind multipliers.
    std::int64_t win(int code, std::int64_t points, std::span<const int> drawn,
                     std::span<const std::int64_t> multipliers) const;

    // `result` of the last-result and results-by-date rows (see the README).
    std::string resultText(std::span<const int> drawn) const;
    // Parses a `test next-result` value: drawnValues() values, comma-separated.
    std::optional<std::vector<int>> parseResult(std::string_view text) const;

  private:
    std::vector<std::string_view> sets_;
    std::vector<Kind> kinds_;
    int drawnValues_;
    int valueRange_;
    Quantity quantity_;
};

}  // namespace dd::backoffice
