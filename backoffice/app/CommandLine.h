#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace dd::backoffice {

// The options of one CLI command: "--name value" pairs and bare "--flag"s, each allowed name
// given up front, each at most once. Whether a value makes sense is the command's to judge.
class CommandLine {
  public:
    CommandLine(std::set<std::string, std::less<>> valued,
                std::set<std::string, std::less<>> flags);

    // On failure, `error` says which argument is wrong.
    bool parse(std::span<const std::string> args, std::string& error);

    std::optional<std::string> value(std::string_view name) const;
    bool has(std::string_view flag) const;

    // Whole decimal integers only ("12", "-5"): no spaces, signs other than '-', or fractions.
    static std::optional<std::int64_t> integer(std::string_view text);

  private:
    std::set<std::string, std::less<>> valued_;
    std::set<std::string, std::less<>> flags_;
    std::map<std::string, std::string, std::less<>> values_;
    std::set<std::string, std::less<>> present_;
};

}  // namespace dd::backoffice
