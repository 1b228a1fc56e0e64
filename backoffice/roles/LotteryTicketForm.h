#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "backoffice/core/TimeZone.h"
#include "backoffice/draws/GameDefinition.h"
#include "backoffice/http/QueryParams.h"
#include "backoffice/storage/DrawStorage.h"

namespace dd::backoffice {

// Reads the save-ticket form of a number-lottery edition into a ticket: every entry's number,
// kind and quantity in the edition's encoding, each bet once, `numbers1` and `setnames` equal to
// `number` and `point`. The stake is the entries' own cost: the totals the terminal sends cover
// every draw of an advance run, so they are checked for form only. `drawtime` ("HH:mm") names
// the closing time (today's, or tomorrow's once today's is more than 12 hours past); `draw` is
// left 0 for the caller to find. Whether draw, number and balance allow it is the storage's.
class LotteryTicketForm {
  public:
    static std::optional<DrawStorage::NewTicket> parse(const QueryParams& form,
                                                       const GameDefinition& game,
                                                       const TimeZone& zone, std::int64_t now);
    // The Unix seconds of the next "HH:mm" as above; nullopt for any other text.
    static std::optional<std::int64_t> closingTime(std::string_view text, const TimeZone& zone,
                                                   std::int64_t now);
};

}  // namespace dd::backoffice
