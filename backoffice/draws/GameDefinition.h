#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "backoffice/draws/LotteryEdition.h"
#include "backoffice/roles/Role.h"

namespace dd::backoffice {

// What the draw engine and the ticket rules need to know of one game: its id, the role that
// serves it, its cells in board order, and its defaults. Which games exist is the catalogue's.
struct GameDefinition {
    std::string_view id;
    Role::Id role;
    std::vector<std::string_view> cells;
    // Leads the two-digit index in the results-by-date `result` field ("C16-07").
    std::string_view resultPrefix;
    std::chrono::seconds defaultPeriod{300};
    // Stake on the drawn cell times this, per cell, until the operator sets the table otherwise.
    std::int64_t defaultMultiplier = 0;
    // Upper bound (exclusive) of the amount on one cell of one ticket.
    std::int64_t maxCellAmount = 1000;

    // Number lotteries: the edition's rules; `cells` are then its set names, the payout table
    // is per bet kind and a draw holds the edition's values instead of one cell.
    const LotteryEdition* lottery = nullptr;

    // The terminal names the draw by its hour and minute ("HH:mm") when it saves a ticket.
    bool namesDrawsByMinute = false;

    // The period its draws run at when every game is told `requested`. A game whose terminal
    // names its draws by hour and minute (the lotteries, the Football Game) has its period
    // rounded up to whole minutes.
    std::chrono::seconds drawPeriod(std::optional<std::chrono::seconds> requested) const {
        if (!requested) return defaultPeriod;
        if (!lottery && !namesDrawsByMinute) return *requested;
        constexpr std::int64_t kMinute = 60;
        const std::int64_t minutes = (requested->count() + kMinute - 1) / kMinute;
        return std::chrono::seconds(std::max<std::int64_t>(minutes, 1) * kMinute);
    }

    // Names of the payout table's rows, in table order.
    std::vector<std::string_view> payoutKeys() const {
        if (!lottery) return cells;
        std::vector<std::string_view> keys;
        for (const auto& kind : lottery->kinds()) keys.push_back(kind.payoutKey);
        return keys;
    }
    std::vector<std::int64_t> defaultPayouts() const {
        if (!lottery) return std::vector<std::int64_t>(cells.size(), defaultMultiplier);
        std::vector<std::int64_t> table;
        for (const auto& kind : lottery->kinds()) table.push_back(kind.defaultMultiplier);
        return table;
    }
    std::optional<int> payoutIndex(std::string_view key) const {
        const auto keys = payoutKeys();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key) return static_cast<int>(i);
        }
        return std::nullopt;
    }
    // Values drawn per draw and their range (a value is one of 0 to valueRange() - 1).
    int drawnValues() const { return lottery ? lottery->drawnValues() : 1; }
    int valueRange() const {
        return lottery ? lottery->valueRange() : static_cast<int>(cells.size());
    }

    std::optional<int> cellIndex(std::string_view name) const {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (cells[i] == name) return static_cast<int>(i);
        }
        return std::nullopt;
    }
};

}  // namespace dd::backoffice
