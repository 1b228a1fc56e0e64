#pragma once

#include <array>
#include <string>
#include <vector>

namespace dd {

// The screen data of one edition of the number board, in one place: set names, row
// multipliers, pair keys, families, the lines of the row and column buttons, colours and the
// number of series. The rules that read it are the board's.
struct LotteryTable {
    static constexpr int kCells = 100;
    // Lines 0-9 are the columns (cells j, j+10, ...), 10-19 the rows (cells 10r to 10r+9).
    static constexpr int kLines = 20;
    // 120 keyboard fields: ten rows of ten cells and their row button, then the ten column
    // buttons.
    static constexpr int kFields = 120;

    int sceneNum = 2;
    bool hockey = false;
    std::vector<std::string> alphaNames;
    // Points per unit of quantity on a ticket: 2 (Vorla) or 10 (Hockey).
    int points = 2;
    std::vector<int> multiplyInts;
    std::vector<std::string> borderColor;
    int seriesCount = 1;
    std::array<std::string, kCells> fp;
    std::array<std::string, kCells> bp;
    std::array<std::string, kCells> sp;
    std::array<std::vector<int>, kCells> families;
    std::array<std::vector<int>, kLines> lines;

    int setCount() const { return static_cast<int>(alphaNames.size()); }
    // The set whose name is `name`, or -1.
    int setIndex(const std::string& name) const;
};

// Vorla edition (screen 2): 20 sets "A" to "T".
const LotteryTable& vorlaTable();
// Hockey edition (screen 3): 10 sets "0" to "9".
const LotteryTable& hockeyTable();
// The table of the edition on screen `sceneNum`, or nullptr.
const LotteryTable* lotteryTableFor(int sceneNum);

}  // namespace dd
