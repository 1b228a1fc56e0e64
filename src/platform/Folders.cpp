/*
 * Picks the private, installed-data and desktop folders, taking for each the first source that
 * gives an answer. fromSettings asks the settings first, then the environment or the caller's
 * default, and last a built-in path. Variables are read through the function passed in, so the
 * lookup can run against any set of values; systemEnvironment supplies those of the process.
 * Nothing here checks that a chosen folder exists.
 */
#include "platform/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/Settings.h"

namespace dd {
namespace {

// XDG base-directory variables count only when they hold an absolute path.
std::optional<std::filesystem::path> absoluteVariable(const Folders::Environment& env,
                                                      std::string_view name) {
    const auto value = env(name);
    if (!value || value->empty() || (*value)[0] != '/') return std::nullopt;
    return std::filesystem::path(*value);
}

// Reads `XDG_DESKTOP_DIR="$HOME/Desktop"` (or an absolute path) from a user-dirs.dirs file.
std::optional<std::filesystem::path> desktopFromUserDirs(const std::filesystem::path& file,
                                                         const std::filesystem::path& home) {
    std::ifstream in(file);
    std::string line;
    constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
    while (std::getline(in, line)) {
        const auto start = line.find_first_not_of(" \t");
        // Lines with another key are skipped, and so are comments, whose first character after the
        // blanks is a #.
        if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
        std::string_view value(line);
        value.remove_prefix(start + kKey.size());
        if (value.size() < 2 || value.front() != '"') continue;
        const auto close = value.find('"', 1);
        if (close == std::string_view::npos) continue;
        std::string path;
        for (std::size_t i = 1; i < close; ++i) {
            if (value[i] == '\\' && i + 1 < close) ++i;
            path += value[i];
        }
        constexpr std::string_view kHome = "$HOME";
        if (path.compare(0, kHome.size(), kHome) == 0 &&
            (path.size() == kHome.size() || path[kHome.size()] == '/')) {
            // relative_path drops the leading slash, since joining an absolute path would replace
            // home instead of extending it. With home /home/u, $HOME/Desktop gives /home/u/Desktop
            // and a bare $HOME gives /home/u itself.
            const auto rest = std::filesystem::path(path.substr(kHome.size())).relative_path();
            return rest.empty() ? home : home / rest;
        }
        // A relative path, or a value such as $HOMEWORK/x, fails this test too, and the search
        // goes on with the next line.
        if (!path.empty() && path[0] == '/') return std::filesystem::path(path);
    }
    return std::nullopt;
}

}  // namespace

Folders::Environment Folders::systemEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise.
        const std::string key(name);
        if (const char* value = std::getenv(key.c_str())) return std::string(value);
        if (key != "HOME") return std::nullopt;
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        // A user without an entry can give a return of 0 with found left null, so both are
        // checked. pw_dir points into buffer and has to be copied before the lambda returns.
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir) {
            return std::string(found->pw_dir);
        }
        return std::nullopt;
    };
}

Folders Folders::fromSettings(const Settings& settings, std::string_view productName,
                              std::filesystem::path installedDataDefault,
                              const Environment& environment) {
    const std::filesystem::path home = environment("HOME").value_or("");
    Folders folders;

    if (settings.has("folders.private")) {
        folders.privateStorage = settings.get("folders.private");
    } else {
        const auto dataHome =
            absoluteVariable(environment, "XDG_DATA_HOME").value_or(home / ".local" / "share");
        folders.privateStorage = dataHome / std::string(productName);
    }

    if (settings.has("folders.data")) {
        folders.installedData = settings.get("folders.data");
    } else {
        folders.installedData = installedDataDefault.empty()
                                    ? std::filesystem::path(kDefaultInstalledData)
                                    : std::move(installedDataDefault);
    }

    if (settings.has("folders.desktop")) {
        folders.desktop = settings.get("folders.desktop");
    } else if (auto direct = absoluteVariable(environment, "XDG_DESKTOP_DIR")) {
        folders.desktop = *direct;
    } else {
        const auto configHome =
            absoluteVariable(environment, "XDG_CONFIG_HOME").value_or(home / ".config");
        folders.desktop =
            desktopFromUserDirs(configHome / "user-dirs.dirs", home).value_or(home / "Desktop");
    }
    return folders;
}

}  // namespace dd
