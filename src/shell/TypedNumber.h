#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dd {

// Points as the operator types them into a panel: plain decimal digits only (no sign, point,
// letters or spaces), at most nine of them; anything else is empty.
std::optional<int> typedWholeNumber(std::string_view text);

// Why typed points cannot be sent from `balance`, said to the operator; empty when they can.
std::optional<std::string> transferRefusal(std::optional<int> points, float balance);

// What a refused transfer reply says, or a plain sentence when it says nothing.
std::string transferRefusedText(const std::string& message);

}  // namespace dd
