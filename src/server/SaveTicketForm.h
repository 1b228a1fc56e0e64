#pragma once

#include <string>

namespace dd {

// The twelve form fields of the save-ticket call, already in the text the server expects; what
// goes into them is the calling game's business (the chip-board games and the lottery differ).
struct SaveTicketForm {
    std::string drawtime;
    std::string drawid;
    std::string retailerid;
    std::string ticketnumber;
    std::string totalqty;
    std::string totalpoints;
    std::string number;
    std::string qty;
    std::string point;
    std::string numbers1;
    std::string setnames;
    std::string IMEIno;
};

}  // namespace dd
