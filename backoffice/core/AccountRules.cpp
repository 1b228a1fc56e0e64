/*
 * Checks text byte by byte, with the same tests for ids and passwords apart from their length
 * limits.
 */
#include "backoffice/core/AccountRules.h"

#include <algorithm>

namespace dd::backoffice {
namespace {

bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Without the cast, bytes of UTF-8 letters could be negative where char is signed and
        // count as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

}  // namespace

bool AccountRules::validId(std::string_view id) {
    return !id.empty() && id.size() <= kMaxIdLength && !hasControlCharacter(id);
}

bool AccountRules::validPassword(std::string_view password) {
    return !password.empty() && password.size() <= kMaxPasswordLength &&
           !hasControlCharacter(password);
}

}  // namespace dd::backoffice
