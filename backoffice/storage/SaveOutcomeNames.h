#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

#include "backoffice/storage/DrawStorage.h"

namespace dd::backoffice {

// Each outcome of a save under its two names: as the database's sale function (PostgreSQL's
// sell_ticket) answers it, and as the metrics label it.
struct SaveOutcomeName {
    DrawStorage::SaveOutcome outcome;
    std::string_view answer;
    std::string_view label;
};

// In the order of the enumeration.
inline constexpr SaveOutcomeName kSaveOutcomeNames[] = {
    {DrawStorage::SaveOutcome::Saved, "Saved", "saved"},
    {DrawStorage::SaveOutcome::Repeated, "Repeated", "repeated"},
    {DrawStorage::SaveOutcome::Deleted, "Deleted", "deleted"},
    {DrawStorage::SaveOutcome::UnknownRetailer, "UnknownRetailer", "unknown_retailer"},
    {DrawStorage::SaveOutcome::NumberNotIssued, "NumberNotIssued", "number_not_issued"},
    {DrawStorage::SaveOutcome::NumberUsed, "NumberUsed", "number_used"},
    {DrawStorage::SaveOutcome::DrawNotOpen, "DrawNotOpen", "draw_not_open"},
    {DrawStorage::SaveOutcome::BettingClosed, "BettingClosed", "betting_closed"},
    {DrawStorage::SaveOutcome::InsufficientBalance, "InsufficientBalance", "insufficient_balance"},
};

constexpr bool inEnumerationOrder() {
    for (std::size_t i = 0; i < std::size(kSaveOutcomeNames); ++i) {
        if (static_cast<std::size_t>(kSaveOutcomeNames[i].outcome) != i) return false;
    }
    return std::size(kSaveOutcomeNames) ==
           static_cast<std::size_t>(DrawStorage::SaveOutcome::InsufficientBalance) + 1;
}
static_assert(inEnumerationOrder(), "one name entry per outcome, in the enumeration's order");

// The outcome the database answered under `answer`; none for a name it has no business with.
inline std::optional<DrawStorage::SaveOutcome> saveOutcomeAnswered(std::string_view answer) {
    for (const auto& name : kSaveOutcomeNames) {
        if (name.answer == answer) return name.outcome;
    }
    return std::nullopt;
}

inline std::string_view saveOutcomeLabel(DrawStorage::SaveOutcome outcome) {
    const auto index = static_cast<std::size_t>(outcome);
    return index < std::size(kSaveOutcomeNames) ? kSaveOutcomeNames[index].label : "unknown";
}

}  // namespace dd::backoffice
