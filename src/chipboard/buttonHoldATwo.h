#pragma once

#include <string>
#include <vector>

#include "platform/Node.h"

namespace dd {

// One board cell of a chip-board game: its amounts and its nodes. The rules for laying chips
// on it are the board's.
struct buttonHoldATwo {
    int lastButtonPress = 0;  // the cell's own index
    std::string names;
    bool isPressed = false;
    float Money = 0;
    float middleMoney = 0;
    float thisVal = 0;
    float previousMoney = 0;
    double invokeHelp = 0;
    bool animOver = false;
    // Chips were added by holding on this press (Football Game).
    bool hold = false;
    Node* button = nullptr;
    Node* moneyText = nullptr;
    Node* highlight = nullptr;
    Node* glow = nullptr;
    Node* coinAnim = nullptr;
    bool startBlink = false;
};

// A group button that lays one chip on each of its cells.
struct multipleAtwo {
    std::vector<int> holds;
    bool isPressed = false;
    bool hold = false;
    float money = 0;
    double invokeHelp = 0;
    Node* button = nullptr;
    Node* moneyText = nullptr;
};

}  // namespace dd
