/*
 * Turns a command's argument list into flags and name-value pairs that the command then looks up.
 * The constructor fixes the allowed names, parse fills the two containers and stops at the first
 * bad argument, and value and has only read what parse stored. The static integer converts a
 * value's text separately.
 */
#include "backoffice/app/CommandLine.h"

#include <charconv>

namespace dd::backoffice {

CommandLine::CommandLine(std::set<std::string, std::less<>> valued,
                         std::set<std::string, std::less<>> flags)
    : valued_(std::move(valued)), flags_(std::move(flags)) {}

bool CommandLine::parse(std::span<const std::string> args, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) {
            error = "unexpected argument '" + arg + "'";
            return false;
        }
        const std::string name = arg.substr(2);
        // Checking both containers refuses a repeat of either kind, so no later value can replace
        // an earlier one.
        if (present_.contains(name) || values_.contains(name)) {
            error = "option " + arg + " given twice";
            return false;
        }
        if (flags_.contains(name)) {
            present_.insert(name);
            continue;
        }
        if (!valued_.contains(name)) {
            error = "unknown option " + arg;
            return false;
        }
        if (i + 1 >= args.size()) {
            error = "option " + arg + " needs a value";
            return false;
        }
        // The next argument is taken as it stands, even one starting with "--", and the increment
        // keeps the loop from reading it as an option.
        values_.emplace(name, args[++i]);
    }
    return true;
}

std::optional<std::string> CommandLine::value(std::string_view name) const {
    const auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

bool CommandLine::has(std::string_view flag) const {
    return present_.contains(flag);
}

std::optional<std::int64_t> CommandLine::integer(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    // Comparing stop with end refuses a partly numeric text: "12x" yields 12 but stops at the x.
    // Out-of-range numbers such as 9223372036854775808 fail through ec.
    if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace dd::backoffice
