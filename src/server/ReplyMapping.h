#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace dd {

// One field of a reply record: the JSON key, letter for letter, and the member it fills.
template <typename Record, typename Member>
struct ReplyField {
    const char* key;
    Member Record::*member;
};

template <typename Record, typename Member>
constexpr ReplyField<Record, Member> field(const char* key, Member Record::*member) {
    return {key, member};
}

// How a reply body becomes a record: by field name, case-sensitive. Keys the record lacks are
// ignored, keys the reply lacks (or sends as null) keep the field's default, and a value of a
// type that does not fit the field means the reply cannot be mapped. A record type lists its
// fields in a static `fields()` returning a tuple of ReplyField.
namespace mapping {

template <typename T>
concept Record = requires {
    T::fields();
};

template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};

template <typename Record>
bool mapObject(const nlohmann::json& object, Record& out);

template <typename Value>
bool mapValue(const nlohmann::json& json, Value& out) {
    if constexpr (std::is_same_v<Value, bool>) {
        if (!json.is_boolean()) return false;
        out = json.get<bool>();
        return true;
    } else if constexpr (std::is_same_v<Value, float> || std::is_same_v<Value, double>) {
        if (!json.is_number()) return false;
        out = static_cast<Value>(json.get<double>());
        return true;
    } else if constexpr (std::is_same_v<Value, int>) {
        if (json.is_number_integer()) {
            const auto wide = json.get<long long>();
            if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
                return false;
            out = static_cast<int>(wide);
            return true;
        }
        if (!json.is_number_float()) return false;
        const double real = json.get<double>();
        if (std::trunc(real) != real || std::abs(real) > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(real);
        return true;
    } else if constexpr (std::is_same_v<Value, std::string>) {
        if (!json.is_string()) return false;
        out = json.get<std::string>();
        return true;
    } else if constexpr (IsVector<Value>::value) {
        if (!json.is_array()) return false;
        out.clear();
        out.reserve(json.size());
        for (const auto& element : json) {
            if (!mapObject(element, out.emplace_back())) return false;
        }
        return true;
    } else {
        static_assert(Record<Value>, "unsupported reply field type");
        return mapObject(json, out);
    }
}

template <typename Record>
bool mapObject(const nlohmann::json& object, Record& out) {
    if (!object.is_object()) return false;
    bool fits = true;
    std::apply(
        [&](const auto&... fields) {
            (
                [&] {
                    if (!fits) return;
                    const auto it = object.find(fields.key);
                    if (it == object.end() || it->is_null()) return;
                    fits = mapValue(*it, out.*(fields.member));
                }(),
                ...);
        },
        Record::fields());
    return fits;
}

}  // namespace mapping

template <typename Record>
std::optional<Record> mapReply(std::string_view body) {
    const auto json = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    Record record{};
    if (!mapping::mapObject(json, record)) return std::nullopt;
    return record;
}

// A bare list reply wrapped as the protocol fixes it: by plain text, without looking inside.
std::string wrapBareList(std::string_view key, std::string_view body);

}  // namespace dd
