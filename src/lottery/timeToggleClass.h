#pragma once

#include <string>

#include "platform/Node.h"

namespace dd {

// One draw time of the advance panel: its label, its toggle and the time text that goes into
// the advance list. The panel fills and reads it.
struct timeToggleClass {
    Node* time = nullptr;
    Node* thisToggle = nullptr;
    // The time in the short time pattern; DateTime::parse reads it back as the same time of day.
    std::string times;
};

}  // namespace dd
