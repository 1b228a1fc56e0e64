/*
 * Reads `key = value` text into a map and answers lookups from it. load hands the file's contents
 * to parse, which stores each pair through set, as setFromArgument does. A later value for a key
 * replaces the earlier one, so arguments must be applied after the file to win.
 */
#include "platform/Settings.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace dd {
namespace {

std::string_view trim(std::string_view text) {
    // Lines are split at '\n' alone, so '\r' is listed here to remove the rest of a CRLF ending.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string_view unquote(std::string_view value) {
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

Settings Settings::load(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    // With `ec` a failed check does not throw: it returns false and counts as a missing file.
    if (!std::filesystem::exists(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = file.string() + ": cannot be read";
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string(), error);
}

Settings Settings::parse(std::string_view text, std::string_view origin, std::string* error) {
    Settings settings;
    bool reported = false;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto raw = text.substr(0, end);
        // A last line without '\n' uses up the text and ends the loop; npos + 1 would wrap to 0
        // and read that line forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        const auto line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        const auto equals = line.find('=');
        const auto key =
            equals == std::string_view::npos ? std::string_view{} : trim(line.substr(0, equals));
        if (key.empty()) {
            if (error && !reported) {
                *error = std::string(origin) + ":" + std::to_string(lineNumber) +
                         ": expected key = value";
                reported = true;
            }
            continue;
        }
        // Trimming comes before unquoting, so spaces inside the quotes survive. The cut is at the
        // first '=': `k = " a=b "` stores ` a=b ` under `k`.
        settings.set(std::string(key), std::string(unquote(trim(line.substr(equals + 1)))));
    }
    return settings;
}

void Settings::set(std::string key, std::string value) {
    values_.insert_or_assign(std::move(key), std::move(value));
}

bool Settings::setFromArgument(std::string_view keyEqualsValue) {
    const auto equals = keyEqualsValue.find('=');
    // Nothing is trimmed or unquoted here, unlike in a file line: `k="x"` keeps its quotes.
    if (equals == std::string_view::npos || equals == 0) return false;
    set(std::string(keyEqualsValue.substr(0, equals)),
        std::string(keyEqualsValue.substr(equals + 1)));
    return true;
}

std::string Settings::get(std::string_view key, std::string_view fallback) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

bool Settings::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int Settings::getInt(std::string_view key, int fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto value = trim(it->second);
    int result = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), result);
    // from_chars stops at the first character that does not fit: "12x" yields 12 but ends before
    // the x, so the fallback is returned.
    if (ec != std::errc() || end != value.data() + value.size() || value.empty()) return fallback;
    return result;
}

}  // namespace dd
