#pragma once

#include <string>

namespace dd {

// Number texts as the screens and the protocol write them.
// Whole points, no decimals, halves away from zero ("0" format): 12.5 -> "13".
std::string wholeNumberText(double value);
// A single-precision number in general form without group separators: 150, 12.5, 0.1.
std::string plainNumberText(float value);

}  // namespace dd
