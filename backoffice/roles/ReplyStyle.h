#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace dd::backoffice {

// How a server role shapes a list reply: an object whose one key holds the rows, or the bare
// array of rows (the terminal wraps it under its own key). The rows are the endpoint's.
class ReplyStyle {
  public:
    enum class Kind { EnvelopedList, BareList };

    constexpr explicit ReplyStyle(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    // `key` names the envelope; a bare list ignores it.
    nlohmann::ordered_json list(std::string_view key, nlohmann::ordered_json rows) const;
    nlohmann::ordered_json emptyList(std::string_view key) const;

  private:
    Kind kind_;
};

}  // namespace dd::backoffice
