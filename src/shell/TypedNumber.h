#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dd {

// Points as the operator types them into a panel: plain decimal digits only (no sign, point,
// letters or spaces), at most nine of them; anything else is empty.
std::optional<int> typedWholeNumber(std::string_view text);

// What a refused transfer reply says, or a plain sentence when it says nothing.
std::string transferRefusedText(const std::string& message);

}  // namespace dd
