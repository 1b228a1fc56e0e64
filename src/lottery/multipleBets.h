#pragma once

#include <vector>

#include "platform/Node.h"

namespace dd {

// A row or column button of the number board: the cells of its line and the quantity it has
// added to each of them. The board applies its presses.
struct multipleBets {
    std::vector<int> rows;
    int Money = 0;
    bool isPressed = false;
    bool hold = false;
    double invokeHelp = 0;
    Node* tmpIn = nullptr;
    Node* qty = nullptr;
    Node* preview = nullptr;
    Node* previewText = nullptr;
};

}  // namespace dd
