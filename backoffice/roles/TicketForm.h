#pragma once

#include <optional>
#include <string>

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
};

}  // namespace dd::backoffice
