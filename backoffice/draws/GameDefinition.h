#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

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

    std::optional<int> cellIndex(std::string_view name) const {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (cells[i] == name) return static_cast<int>(i);
        }
        return std::nullopt;
    }
};

}  // namespace dd::backoffice
