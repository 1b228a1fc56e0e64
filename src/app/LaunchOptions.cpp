/*
 * Reads the arguments in one pass into a LaunchOptions, then checks that the chosen options go
 * together. Within the pass, two small helpers take either a value or a bare flag for the current
 * argument, and fail() records the message for whichever step refuses. The first refusal ends the
 * parse, so the caller gets either a complete set of options or nothing.
 */
#include "app/LaunchOptions.h"

#include <cstdlib>

namespace dd {
namespace {

// Returns false so that a caller can report and refuse in one expression; a null error just loses
// the message.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

std::optional<LaunchOptions> LaunchOptions::parse(const std::vector<std::string>& args,
                                                  std::string* error) {
    LaunchOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (arg.rfind("--", 0) != 0) continue;
        std::optional<std::string> inlineValue;
        // Cut at the first equals sign only: "--set=a=b" becomes the option "--set" with the value
        // "a=b".
        if (const auto equals = arg.find('='); equals != std::string::npos) {
            inlineValue = arg.substr(equals + 1);
            arg.resize(equals);
        }
        // Takes the text after the equals sign if there was one, even when empty, otherwise the
        // next argument. The ++i steps over that argument, so the loop does not read it as an
        // option.
        const auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) return fail(error, arg + " needs a value");
            out = args[++i];
            return true;
        };
        const auto flag = [&](bool& out) {
            if (inlineValue) return fail(error, arg + " takes no value");
            out = true;
            return true;
        };

        bool ok = true;
        std::string text;
        if (arg == "--version") {
            ok = flag(options.version);
        } else if (arg == "--windowed") {
            ok = flag(options.windowed);
        } else if (arg == "--headless") {
            ok = flag(options.headless);
        } else if (arg == "--simulated-time") {
            ok = flag(options.simulatedTime);
        } else if (arg == "--clock-file") {
            ok = value(text);
            // Reached with an empty text by "--clock-file=" as well as by an empty next argument.
            if (ok && text.empty()) ok = fail(error, "--clock-file needs a file");
            if (ok) options.clockFile = text;
        } else if (arg == "--settings") {
            ok = value(text);
            if (ok) options.settingsFile = text;
        } else if (arg == "--backoffice") {
            ok = value(text);
            if (ok) options.backoffice = text;
        } else if (arg == "--customer-display") {
            // The same as the setting it stands for, and checked the same way.
            ok = value(text);
            // Digits only, so "-1" and "1.5" are refused here; whether such a screen exists is not
            // checked.
            if (ok && (text.empty() || text.find_first_not_of("0123456789") != std::string::npos))
                ok = fail(error, "--customer-display needs a screen number, got \"" + text + "\"");
            if (ok) options.overrides.emplace_back("display.customer", text);
        } else if (arg == "--script") {
            ok = value(options.script);
        } else if (arg == "--set") {
            ok = value(text);
            const auto equals = text.find('=');
            // The key must not be empty but the value may be: "a=" sets a to nothing, "=b" is
            // refused. Testing ok first keeps the "needs a value" message from being replaced.
            if (ok && (equals == std::string::npos || equals == 0)) {
                ok = fail(error, "--set needs key=value, got \"" + text + "\"");
            }
            if (ok) options.overrides.emplace_back(text.substr(0, equals), text.substr(equals + 1));
        } else {
            ok = fail(error, "unknown option " + arg);
        }
        if (!ok) return std::nullopt;
    }
    // Asking for the version skips the combination checks below, though every option has been
    // parsed by now.
    if (options.version) return options;
    if (options.headless && options.script.empty()) {
        fail(error, "--headless needs --script FILE");
        return std::nullopt;
    }
    if (!options.headless && (!options.script.empty() || options.simulatedTime)) {
        fail(error, "--script and --simulated-time go with --headless");
        return std::nullopt;
    }
    // A shared clock is moved by nothing but the simulated one.
    if (options.clockFile && !options.simulatedTime) {
        // Testing simulatedTime alone is enough, as the check above has already refused it without
        // --headless.
        fail(error, "--clock-file goes with --headless --simulated-time");
        return std::nullopt;
    }
    return options;
}

std::string LaunchOptions::defaultSettingsFile() {
    std::string base;
    // A variable that is set but empty counts as unset. With neither variable usable the result is
    // an empty string rather than a relative path.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        return {};
    }
    return base + "/drawdesk/drawdesk.conf";
}

const char* LaunchOptions::usage() {
    return "usage: drawdesk [--version] [--settings FILE] [--set key=value]... "
           "[--backoffice URL] [--windowed] [--customer-display N]\n"
           "       drawdesk --headless --script FILE [--simulated-time [--clock-file FILE]] "
           "[--customer-display N] [settings options]\n"
           "  --clock-file FILE: tests only; the terminal's clock is read from FILE (created at "
           "the\n"
           "  current time when missing) and the simulated clock moves it on, for a back office\n"
           "  started with `serve --clock-file FILE` to follow\n";
}

}  // namespace dd
