#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/PrintCommand.h"

namespace dd::test {

// A stand-in print command: a shell script that writes its arguments, one a line, to
// <folder>/args (appending), then runs the given body.
inline std::filesystem::path writePrintScript(const std::filesystem::path& folder,
                                              const std::string& body = "exit 0") {
    const auto script = folder / "print.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << (folder / "args").string()
                          << "'\n"
                          << body << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

// A script body that blocks until the test opens the gate.
inline std::string waitForGate(const std::filesystem::path& gate) {
    ::mkfifo(gate.c_str(), 0600);
    return "read go < '" + gate.string() + "'";
}

inline void openGate(const std::filesystem::path& gate) {
    std::ofstream(gate) << "go\n";
}

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Polls once a "frame" until done() holds; the bound only keeps a broken child from hanging
// the suite.
inline bool pollUntil(PrintCommand& command, const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        command.poll();
    }
    return true;
}

}  // namespace dd::test
