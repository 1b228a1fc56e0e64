#pragma once

#include <array>
#include <string>
#include <vector>

namespace dd {

enum class ChipGame { Card16, HorseGame, FootballGame };

// What a chip-board game does with a bet that is on the board but not sent at bet close.
enum class UnsentBetAtClose { Submit, Refund };

// How the game server names the open draw: outright (its id and closing time, with the server's
// time), or through the last drawn draw (id plus one, closing 5 minutes after it, against the
// device clock).
enum class DrawNaming { OpenDraw, LastDraw };

// Which call claims the winnings: by the last ticket's number, or by the winnings themselves.
enum class ClaimBy { Ticket, Winnings };

// One chip of the rack: its value and the handler (and button) named after it.
struct Chip {
    float value;
    const char* handler;
};

inline constexpr std::array<Chip, 8> kChips{{{1, "oneCoins"},
                                             {5, "fiveCoins"},
                                             {10, "tenCoins"},
                                             {50, "fifityCoins"},
                                             {100, "hundredCoins"},
                                             {500, "fiveHundredCoins"},
                                             {1000, "thousandCoins"},
                                             {5000, "fiveThousandCoins"}}};

// Everything the three chip-board games differ in that is data rather than behaviour. The
// shared controller and board read it; a game's own class overrides only real differences.
struct ChipGameTable {
    ChipGame game;
    std::string screenName;
    int buildIndex;
    int frameRate;  // 0: none requested
    double betCloseBelow;
    double provisionalClock;
    double winWaitThreshold;
    bool skipTickWhenStopped;
    UnsentBetAtClose unsentAtClose;
    std::string folder;
    float defaultChip;
    float chipAfterResult;
    int exitScreen;
    // Which chip highlight each chip of kChips shows.
    std::array<int, 8> chipHighlights;
    int chipHighlightCount;
    // Saved-bet keys in the preferences: prefix + cell index, and the stake.
    std::string savedCellKeyPrefix;
    std::string savedStakeKey;
    // Cells stay below the shared per-cell limit.
    bool perCellLimit;
    // The running amount a cell may reach while held before the flying chip stops.
    float holdLaunchCap;
    // Cell names in board order: sent with the ticket and printed on its document.
    std::vector<std::string> cells;
    // Group buttons: the cells each one lays a chip on.
    std::vector<std::vector<int>> groups;

    DrawNaming drawNaming = DrawNaming::OpenDraw;
    ClaimBy claimBy = ClaimBy::Ticket;
    // The screen shows the retailer id and is where the account panel returns.
    bool announcesScreen = true;
    // The inquiry panel's latest results follow every reply, not only the first.
    bool inquiryEveryReply = false;
    // The minute of each reply's reference time is kept for wheelFix.
    bool tracksRoundMinute = true;
    // A reply with winnings: the retailer's last ticket becomes the one to claim, the bet counts
    // as sent, and the saved bet is shown with the take highlight.
    bool winReplyTakesLastTicket = true;
    bool winReplySetsSubmit = true;
    bool winReplyShowsSavedBet = false;
    // A held ticket on the open draw shows "Your Bet has been Accepted".
    bool heldTicketShowsAccepted = true;
    // Bet close also makes delete and previous bet inactive; Bet OK is inactive while a bet is
    // sent, and delete comes back with an accepted ticket.
    bool locksTicketButtons = false;
    // A refused ticket frees the board again while betting is open.
    bool refusalReopensBoard = false;
    // The save reply's balance becomes the shown balance.
    bool saveReplySetsBalance = false;
    // The saved bet is kept as texts: the cell labels and the bet label as they were.
    bool savedBetAsText = false;
    // Football Game cells: hold adds chips without the flying chip, a tap after a hold adds none.
    bool holdWithoutTap = false;
    // Group buttons work only with at least this balance.
    float groupMinimumBalance = 0;
    // The marker moved to the selected chip ("" for none) and its position per chip of kChips.
    std::string chipMarker{};
    std::array<int, 8> chipMarkerPositions{};
    // Horse Game: the cells of the odd and even buttons.
    std::vector<int> odd{};
    std::vector<int> even{};
    // Football Game: the colour-group buttons and their cells.
    std::vector<std::vector<int>> colorGroups{};
    // The random run of highlights before the result (`animresult`): cells drawn from 0 to
    // below this; whether the run ends in the win check (else it clears the board).
    int randomRunCells = 0;
    bool randomRunEndsInWinCheck = false;
    // The win check's variants: it refreshes the inquiry strip, shows the result's picture and
    // makes the take (on a win) and exit buttons active.
    bool winCheckRefreshesInquiry = true;
    bool winCheckShowsPicture = true;
    bool winCheckEnablesTake = true;
    bool winCheckEnablesExit = true;
    // A tick sound (`tickSound`) plays when the clock restarts after a take or claim.
    bool tickSound = false;
    // Stopping the result glow also makes the exit button active.
    bool glowStopFreesExit = false;
    // The result's blinker swings between these colours (red, green, blue 0 to 255).
    std::array<int, 3> blinkFrom{0, 0, 0};
    std::array<int, 3> blinkTo{255, 255, 255};
};

// The per-cell bound shared by Card-16, the Football Game and the number lottery.
inline constexpr float limit = 1000.f;
// A cell's running amount never passes this.
inline constexpr float kRunningCap = 5000.f;
// Seconds between repeats while a cell is held.
inline constexpr double kHoldRepeatSeconds = 0.2;

const ChipGameTable& card16Table();
const ChipGameTable& horseTable();
const ChipGameTable& footballTable();

}  // namespace dd
