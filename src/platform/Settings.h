#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace dd {

// The app's settings: `key = value` lines of one settings file, then command-line overrides on
// top. Lines starting with '#' are comments; a value may be wrapped in double quotes to keep
// spaces at its ends. What each key means is left to its reader.
class Settings {
  public:
    // A missing file gives empty settings and no error. A line that is not `key = value` is
    // skipped and named in *error (the first such line); the rest still loads.
    static Settings load(const std::filesystem::path& file, std::string* error);
    // Reads text in the file's format; `origin` names it in error texts.
    static Settings parse(std::string_view text, std::string_view origin, std::string* error);

    void set(std::string key, std::string value);
    // "key=value", as given on the command line; false (and nothing set) without '=' or key.
    bool setFromArgument(std::string_view keyEqualsValue);

    std::string get(std::string_view key, std::string_view fallback = "") const;
    bool has(std::string_view key) const;
    // The fallback unless the whole value is a decimal integer in range.
    int getInt(std::string_view key, int fallback = 0) const;

    const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace dd
