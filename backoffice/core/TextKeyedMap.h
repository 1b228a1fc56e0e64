#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dd::backoffice {

// Hashes any text as its view, so that a map keyed by std::string is searched with a
// string_view and no copy of the key is made for a lookup.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

// A map from text, searched by a view of it.
template <class Value>
using TextKeyedMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

}  // namespace dd::backoffice
