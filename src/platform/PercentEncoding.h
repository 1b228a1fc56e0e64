#pragma once

#include <string>
#include <string_view>

namespace dd {

// Percent-encodes a query or form component: A-Z a-z 0-9 - . _ ~ stay, every other byte of the
// text (UTF-8 included) becomes %XX with uppercase hex, so a value can never add, end or alter a
// parameter.
std::string percentEncode(std::string_view text);

}  // namespace dd
