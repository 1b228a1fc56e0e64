#pragma once

namespace dd {

// The state of the chip button whose value is the chip in use; every other chip button's state
// is empty. Two chips may share one highlight, so the screen marks the chosen chip by this.
inline constexpr const char* kChosenChip = "selected";

}  // namespace dd
