#pragma once

#include <map>
#include <string>

#include "platform/DateTime.h"

namespace dd {

// What the number-lottery ticket document reads for one ticket: the fields of the same names of
// the draw controller `apiMain` and its board `thousandmainLogic`, copied by the controller at
// the moment it hands a ticket over.
struct LotteryTicket {
    // GenerateFile: the ticket number the game server issued. generateTextFile: the ticket
    // numbers of an advance run separated by "," (may be empty).
    std::string tickNum;
    // The ticket's draw time as "HH:mm" (24-hour clock); GenerateFile only.
    std::string time;
    // The board's bet map: number text to quantity, in number-text order.
    std::map<std::string, int> betvalue;
    // The board's total quantity.
    int betMoney = 0;
    // The text of the board's points label; it becomes part of the file name.
    std::string betDoubleText;
    // The signed-in retailer.
    std::string logedId;
    // The text of the controller's next-draw label (the plain-text ticket's first line).
    std::string nextDrawText;
    // The closing time of the open draw (the history summary's time).
    DateTime datevalue1;
};

}  // namespace dd
