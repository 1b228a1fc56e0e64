#pragma once

#include <string>
#include <vector>

#include "platform/DateTime.h"

namespace dd {

// One board cell as a ticket document reads it.
struct TicketCell {
    // The display name; the Football Game's cells give their object's name.
    std::string names;
    // Whole numbers on the Football Game board.
    float Money = 0.f;
};

// What a ticket document reads from its game controller when it writes a ticket: the
// controller's fields of the same names.
struct TicketSource {
    std::string ticketNumprint;
    // The open draw's closing time from the last-results reply.
    DateTime dateValue5;
    float betMoneyTarget = 0.f;
    // Every board cell, in board order, empty ones included.
    std::vector<TicketCell> all;
    // The text of the next-draw-time label (Card-16 and Horse Game print it).
    std::string nextDrawText;
};

}  // namespace dd
