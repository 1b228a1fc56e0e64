/*
 * Builds the constant data of the two number boards, one table per edition. makeVorla and
 * makeHockey set what differs, such as set names and points, and fillBoard adds the pair keys,
 * families and lines both share. Callers get references to tables built once, on first use, and
 * then left unchanged.
 */
#include "lottery/LotteryTable.h"

#include <algorithm>

namespace dd {
namespace {

const std::vector<std::string> kColours = {
    "#e53935", "#8e24aa", "#3949ab", "#039be5", "#00897b",
    "#7cb342", "#fdd835", "#fb8c00", "#6d4c41", "#546e7a",
};

// Shared by both editions: the natural pair keys (ij*, *ij, i*j), the lines of the row and
// column buttons, and a cell's family: the numbers made of its digits and their "cuts" (digit
// plus 5), both ways round, e.g. 12: 12 17 21 26 62 67 71 76.
void fillBoard(LotteryTable& table) {
    for (int cell = 0; cell < LotteryTable::kCells; ++cell) {
        const char i = static_cast<char>('0' + cell / 10);
        const char j = static_cast<char>('0' + cell % 10);
        // Cell 47 gets the keys "47*", "*47" and "4*7"; cells below 10 keep their leading zero.
        table.fp[cell] = {i, j, '*'};
        table.bp[cell] = {'*', i, j};
        table.sp[cell] = {i, '*', j};
        const int a = cell / 10;
        const int b = cell % 10;
        // The cell itself comes first, and repeats are left out, so families differ in size: cell
        // 0 has only 0, 5, 50 and 55.
        std::vector<int> family{cell};
        for (const int x : {a, (a + 5) % 10}) {
            for (const int y : {b, (b + 5) % 10}) {
                for (const int member : {x * 10 + y, y * 10 + x}) {
                    if (std::find(family.begin(), family.end(), member) == family.end()) {
                        family.push_back(member);
                    }
                }
            }
        }
        table.families[cell] = family;
    }
    for (int line = 0; line < 10; ++line) {
        for (int k = 0; k < 10; ++k) {
            table.lines[line].push_back(line + 10 * k);
            table.lines[10 + line].push_back(10 * line + k);
        }
    }
}

LotteryTable makeVorla() {
    LotteryTable table;
    table.sceneNum = 2;
    table.hockey = false;
    table.points = 2;
    for (char c = 'A'; c <= 'T'; ++c) table.alphaNames.emplace_back(1, c);
    table.multiplyInts.assign(table.alphaNames.size(), 1);
    for (std::size_t s = 0; s < table.alphaNames.size(); ++s) {
        // Twenty sets share ten colours, so "K" (index 10) starts again with the colour of "A".
        table.borderColor.push_back(kColours[s % kColours.size()]);
    }
    fillBoard(table);
    return table;
}

LotteryTable makeHockey() {
    LotteryTable table;
    table.sceneNum = 3;
    table.hockey = true;
    table.points = 10;
    for (char c = '0'; c <= '9'; ++c) table.alphaNames.emplace_back(1, c);
    table.multiplyInts.assign(table.alphaNames.size(), 1);
    table.borderColor = kColours;
    fillBoard(table);
    return table;
}

}  // namespace

// The match is exact: in the Vorla table "C" gives 2 and "c" gives -1.
int LotteryTable::setIndex(const std::string& name) const {
    const auto it = std::find(alphaNames.begin(), alphaNames.end(), name);
    return it == alphaNames.end() ? -1 : static_cast<int>(it - alphaNames.begin());
}

const LotteryTable& vorlaTable() {
    // A function-local static is initialised once, even with several threads calling, and the
    // reference stays valid until the program ends.
    static const LotteryTable table = makeVorla();
    return table;
}

const LotteryTable& hockeyTable() {
    static const LotteryTable table = makeHockey();
    return table;
}

const LotteryTable* lotteryTableFor(int sceneNum) {
    if (sceneNum == vorlaTable().sceneNum) return &vorlaTable();
    if (sceneNum == hockeyTable().sceneNum) return &hockeyTable();
    return nullptr;
}

}  // namespace dd
