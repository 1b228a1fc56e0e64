#pragma once

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"

namespace dd::test {

// A real CUPS scheduler of the test's own: configuration, spool, logs and a local socket in a
// scratch folder, nothing shared with the machine's spooler. Programs reach it with
// `-h socket()` (the terminal's "print.server" setting). Documents sent to it stay in its spool.
class CupsSpooler {
  public:
    static constexpr const char* kScheduler = "/usr/sbin/cupsd";

    static bool installed() { return std::filesystem::exists(kScheduler); }

    explicit CupsSpooler(std::filesystem::path root) : root_(std::move(root)) {
        namespace fs = std::filesystem;
        for (const char* dir : {"spool", "tmp", "cache", "state", "log"}) {
            fs::create_directories(root_ / dir);
        }
        // As root the scheduler runs its helpers as an unprivileged user; as anyone else it
        // can only be that user.
        std::string user = "lp", group = "lp";
        if (::getuid() != 0) {
            user = ::getpwuid(::getuid())->pw_name;
            group = ::getgrgid(::getgid())->gr_name;
        } else if (!::getpwnam("lp") || !::getgrnam("lp")) {
            user = "nobody";
            group = "nogroup";
        }
        std::ofstream(root_ / "cups-files.conf")
            << "ServerRoot " << root_.string() << "\nRequestRoot " << (root_ / "spool").string()
            << "\nTempDir " << (root_ / "tmp").string() << "\nCacheDir "
            << (root_ / "cache").string() << "\nStateDir " << (root_ / "state").string()
            << "\nErrorLog " << (root_ / "log/error_log").string() << "\nAccessLog "
            << (root_ / "log/access_log").string() << "\nPageLog "
            << (root_ / "log/page_log").string()
            << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\nUser " << user
            << "\nGroup " << group << "\nSystemGroup " << (::getuid() == 0 ? "root" : group)
            << "\n";
        std::ofstream(root_ / "cupsd.conf")
            << "Listen " << socket() << "\nLogLevel warn\nBrowsing Off\nWebInterface No\n"
            << "PreserveJobFiles Yes\nDefaultAuthType None\n"
            << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
        scheduler_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{kScheduler, "-f", "-c", (root_ / "cupsd.conf").string(), "-s",
                                     (root_ / "cups-files.conf").string()});
    }

    // Waits until the scheduler answers on its socket.
    bool ready() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            if (std::filesystem::exists(socket())) {
                ChildProcess status({"/usr/bin/lpstat", "-h", socket(), "-r"});
                if (status.waitFor(std::chrono::seconds(10)) == 0 &&
                    status.output().find("scheduler is running") != std::string::npos) {
                    return true;
                }
            }
            if (scheduler_->waitFor(std::chrono::milliseconds(50))) return false;
        }
        return false;
    }
    // lpadmin against this scheduler; its output lands in `said`.
    int admin(std::vector<std::string> args) {
        args.insert(args.begin(), {"/usr/sbin/lpadmin", "-h", socket()});
        ChildProcess run(args);
        const auto code = run.waitFor(std::chrono::seconds(20));
        said = run.output();
        return code.value_or(-1);
    }
    // A raw queue that throws what it prints away.
    int addQueue(const std::string& name) {
        return admin({"-p", name, "-E", "-v", "file:///dev/null", "-m", "raw"});
    }
    // The documents the spooler took, oldest first.
    std::vector<std::filesystem::path> spooled() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(root_ / "spool")) {
            if (entry.path().filename().string().starts_with("d")) files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    std::string socket() const { return (root_ / "cups.sock").string(); }
    std::string log() const {
        std::ifstream in(root_ / "log/error_log");
        return std::string(std::istreambuf_iterator<char>(in), {}) + scheduler_->output();
    }

    std::string said;

  private:
    std::filesystem::path root_;
    std::unique_ptr<ChildProcess> scheduler_;
};

}  // namespace dd::test
