#pragma once

#include <optional>
#include <string_view>

namespace dd {

// Points as the operator types them into a panel: plain decimal digits only (no sign, point,
// letters or spaces), at most nine of them; anything else is empty.
std::optional<int> typedWholeNumber(std::string_view text);

}  // namespace dd
