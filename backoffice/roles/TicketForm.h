#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/core/TimeZone.h"
#include "backoffice/draws/GameDefinition.h"
#include "backoffice/http/QueryParams.h"
#include "backoffice/storage/DrawStorage.h"

namespace dd::backoffice {

// Reads the save-ticket form of a chip-board game into a ticket: cell and amount lists with
// every element followed by ",", one known cell at most once, whole amounts from 0 to below the
// game's per-cell limit, lists of one length, and totals equal to the amounts' sum. Whether the
// draw, number and balance allow it is the storage's to decide.
class TicketForm {
  public:
    static std::optional<DrawStorage::NewTicket> parse(const QueryParams& form,
                                                       const GameDefinition& game,
                                                       const TimeZone& zone);
    // The same, for a server whose terminal names the draw's closing time in its own form:
    // `drawCloses` is what the caller read from `drawtime`.
    static std::optional<DrawStorage::NewTicket> parse(const QueryParams& form,
                                                       const GameDefinition& game,
                                                       std::int64_t drawCloses);

    // "a,b,c," -> {a, b, c}; an empty element anywhere but after the last comma is refused.
    static std::optional<std::vector<std::string_view>> splitList(std::string_view text);
    // Plain number text, as the terminal writes a float: digits with an optional fraction.
    static std::optional<double> plainNumber(std::string_view text);
};

}  // namespace dd::backoffice
