#pragma once

#include <array>
#include <string>
#include <vector>

namespace dd {

enum class ChipGame { Card16, HorseGame, FootballGame };

// What a chip-board game does with a bet that is on the board but not sent at bet close.
enum class UnsentBetAtClose { Submit, Refund };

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
};

// The per-cell bound shared by Card-16, the Football Game and the number lottery.
inline constexpr float limit = 1000.f;
// A cell's running amount never passes this.
inline constexpr float kRunningCap = 5000.f;
// Seconds between repeats while a cell is held.
inline constexpr double kHoldRepeatSeconds = 0.2;

const ChipGameTable& card16Table();

}  // namespace dd
