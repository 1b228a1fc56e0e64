#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dd {

// The terminal's command line: what to run (version, headless script or the window) and where
// its settings come from. Options that do not start with "--" are the window system's and are
// left for Qt. Loading the settings and acting on them is the caller's.
class LaunchOptions {
  public:
    bool version = false;
    std::optional<std::string> settingsFile;
    std::vector<std::pair<std::string, std::string>> overrides;
    std::optional<std::string> backoffice;
    bool windowed = false;
    bool headless = false;
    std::string script;
    bool simulatedTime = false;
    // The clock file the simulated clock moves and the terminal's clock reads (tests only).
    std::optional<std::string> clockFile;

    // Arguments without the program name; nullopt with `error` set when they make no sense.
    static std::optional<LaunchOptions> parse(const std::vector<std::string>& args,
                                              std::string* error);
    // $XDG_CONFIG_HOME/drawdesk/drawdesk.conf, or under ~/.config without XDG_CONFIG_HOME.
    static std::string defaultSettingsFile();
    static const char* usage();
};

}  // namespace dd
