#pragma once

#include <string>

#include "platform/Node.h"

namespace dd {

// One row of a reprint panel: the document it shows and its two controls. The ticket document
// fills it and reads the selection from it.
struct rePrintTwelve {
    std::string dataPath;
    Node& textName;
    Node& button;
};

}  // namespace dd
