#include "chipboard/ChipGameTable.h"

namespace dd {

const ChipGameTable& card16Table() {
    // Cards J, Q, K, A in spades, hearts, diamonds and clubs; the back office knows the same
    // names. Groups: the four ranks (rows), then the four suits (columns).
    static const ChipGameTable table{
        ChipGame::Card16,
        "Card16",
        5,
        50,
        11,
        300,
        294,
        false,
        UnsentBetAtClose::Submit,
        "card",
        10,
        5,
        2,
        {0, 1, 2, 3, 4, 5, 5, 6},
        7,
        "allAB",
        "ABbetMoney",
        true,
        5000,
        {"JS", "JH", "JD", "JC", "QS", "QH", "QD", "QC", "KS", "KH", "KD", "KC", "AS", "AH", "AD",
         "AC"},
        {{0, 1, 2, 3},
         {4, 5, 6, 7},
         {8, 9, 10, 11},
         {12, 13, 14, 15},
         {0, 4, 8, 12},
         {1, 5, 9, 13},
         {2, 6, 10, 14},
         {3, 7, 11, 15}},
    };
    return table;
}

}  // namespace dd
