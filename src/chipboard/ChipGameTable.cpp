#include "chipboard/ChipGameTable.h"

namespace dd {

const ChipGameTable& card16Table() {
    // Cards J, Q, K, A in spades, hearts, diamonds and clubs; the back office knows the same
    // names. Groups: the four ranks (rows), then the four suits (columns).
    static const ChipGameTable table = [] {
        ChipGameTable t{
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
            {"JS", "JH", "JD", "JC", "QS", "QH", "QD", "QC", "KS", "KH", "KD", "KC", "AS", "AH",
             "AD", "AC"},
            {{0, 1, 2, 3},
             {4, 5, 6, 7},
             {8, 9, 10, 11},
             {12, 13, 14, 15},
             {0, 4, 8, 12},
             {1, 5, 9, 13},
             {2, 6, 10, 14},
             {3, 7, 11, 15}},
        };
        t.randomRunCells = 15;
        t.randomRunEndsInWinCheck = true;
        return t;
    }();
    return table;
}

const ChipGameTable& horseTable() {
    // Ten horses; the back office knows the same names. No per-cell limit below the running
    // cap; odd and even by the horse's number (1 to 10).
    static const ChipGameTable table = [] {
        ChipGameTable t{
            ChipGame::HorseGame,
            "HorseGame",
            7,
            60,
            12,
            60,
            54,
            true,
            UnsentBetAtClose::Submit,
            "horse",
            5,
            5,
            1,
            {0, 0, 1, 2, 3, 4, 5, 6},
            7,
            "allhor",
            "horsebetMoney",
            false,
            1000,
            {"H1", "H2", "H3", "H4", "H5", "H6", "H7", "H8", "H9", "H10"},
            {},
        };
        t.announcesScreen = false;
        t.winReplySetsSubmit = false;
        t.locksTicketButtons = true;
        t.chipMarker = "coinParent";
        t.chipMarkerPositions = {0, 0, 1, 2, 3, 4, 5, 6};
        t.odd = {0, 2, 4, 6, 8};
        t.even = {1, 3, 5, 7, 9};
        t.randomRunCells = 10;
        t.winCheckRefreshesInquiry = false;
        t.winCheckEnablesTake = false;
        t.tickSound = true;
        t.glowStopFreesExit = true;
        return t;
    }();
    return table;
}

const ChipGameTable& footballTable() {
    // Twelve goal numbers; group buttons by row of the board (three rows of four) and by half,
    // colour groups by column.
    static const ChipGameTable table = [] {
        ChipGameTable t{
            ChipGame::FootballGame,
            "FootballGame",
            4,
            0,
            10,
            300,
            294,
            true,
            UnsentBetAtClose::Refund,
            "football",
            5,
            5,
            2,
            {0, 1, 2, 3, 4, 5, 5, 6},
            7,
            "F",
            "Fbet",
            true,
            5000,
            {"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11"},
            {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}},
        };
        t.drawNaming = DrawNaming::LastDraw;
        t.claimBy = ClaimBy::Winnings;
        t.inquiryEveryReply = true;
        t.tracksRoundMinute = false;
        t.winReplyTakesLastTicket = false;
        t.winReplyShowsSavedBet = true;
        t.heldTicketShowsAccepted = false;
        t.locksTicketButtons = true;
        t.refusalReopensBoard = true;
        t.saveReplySetsBalance = true;
        t.savedBetAsText = true;
        t.holdWithoutTap = true;
        t.groupMinimumBalance = 50;
        t.chipMarker = "passer";
        t.chipMarkerPositions = {0, 0, 1, 2, 3, 4, 5, 6};
        t.colorGroups = {{0, 4, 8}, {1, 5, 9}, {2, 6, 10}, {3, 7, 11}};
        t.winCheckShowsPicture = false;
        t.winCheckEnablesTake = false;
        t.winCheckEnablesExit = false;
        t.tickSound = true;
        t.blinkFrom = {255, 0, 0};
        t.blinkTo = {0, 255, 0};
        return t;
    }();
    return table;
}

}  // namespace dd
