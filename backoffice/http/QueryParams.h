#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dd::backoffice {

// The decoded name=value pairs of a query string or a form-encoded body, in their order;
// what the values mean is the endpoints' business.
class QueryParams {
  public:
    enum class Plus { Literal, Space };

    // Splits at '&' and the first '=' of each pair and percent-decodes names and values.
    // '+' means a space only in form bodies. Fails on a malformed escape ("%zz", "%4").
    static std::optional<QueryParams> parse(std::string_view text, Plus plus);
    static std::optional<std::string> decode(std::string_view text, Plus plus);

    // The first value given for the name.
    std::optional<std::string_view> find(std::string_view name) const;
    // The first value, or empty when the name is absent.
    std::string value(std::string_view name) const;
    std::size_t size() const { return pairs_.size(); }

  private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace dd::backoffice
