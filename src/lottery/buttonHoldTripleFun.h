#pragma once

#include <string>
#include <vector>

#include "platform/Node.h"

namespace dd {

// One of the 100 cells of the number board: what it stands for, its quantity and entry state,
// and its nodes. The entry rules are the board's (thousandmainLogic).
struct buttonHoldTripleFun {
    int index = 0;
    std::string nameInt;
    std::string fp;
    std::string bp;
    std::string sp;
    int Money = 0;
    int middleMoney = 0;
    int thisVal = 0;
    bool isPressed = false;
    bool hold = false;
    double invokeHelp = 0;
    // The cell's family; element 0 is the cell itself.
    std::vector<int> inputFieldArray;
    Node* button = nullptr;
    Node* nameText = nullptr;
    Node* qty = nullptr;
    Node* myImage = nullptr;
};

}  // namespace dd
