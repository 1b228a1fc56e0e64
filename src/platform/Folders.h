#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dd {

class Settings;

// The three folders the app keeps files in, resolved once at start from the settings
// ("folders.private", "folders.data", "folders.desktop") or else the XDG conventions. Creating
// them is left to the code that writes into them.
struct Folders {
    // Reads one environment variable; unset gives nullopt.
    using Environment = std::function<std::optional<std::string>(std::string_view name)>;
    static constexpr const char* kDefaultInstalledData = "/usr/local/share/drawdesk";

    std::filesystem::path privateStorage;  // $XDG_DATA_HOME/<product>, ~/.local/share/<product>
    std::filesystem::path installedData;   // read-only files installed with the app
    std::filesystem::path desktop;         // $XDG_DESKTOP_DIR, user-dirs.dirs, ~/Desktop

    // An empty installedDataDefault means kDefaultInstalledData.
    static Folders fromSettings(const Settings& settings, std::string_view productName,
                                std::filesystem::path installedDataDefault = {},
                                const Environment& environment = systemEnvironment());

    // The process environment; HOME falls back to the password database entry.
    static Environment systemEnvironment();
};

}  // namespace dd
