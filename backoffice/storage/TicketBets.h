#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dd::backoffice {

// A ticket's bets as its row holds them: "cell:amount," for each bet, in the order sold. The
// text is the record of the bets (settlement, inquiry and the verifier read it) and the form a
// ticket's bets are compared in when its number is saved again.
using TicketBets = std::vector<std::pair<int, std::int64_t>>;

std::string betsText(const TicketBets& bets);

// The bets of a ticket's text, in the order sold; nullopt when the text is not in that form.
std::optional<TicketBets> parseBets(std::string_view text);

}  // namespace dd::backoffice
