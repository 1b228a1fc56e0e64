#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <string>

#include "backoffice/core/Clock.h"
#include "backoffice/core/PasswordHasher.h"
#include "backoffice/storage/OpenStorage.h"

namespace dd::backoffice {

class BackOffice;

// The drawdesk-backoffice command line: serve, the management of agents and retailers, and the
// games' payout tables.
// Reads passwords from its input stream, reports on its output and error streams, and returns
// the exit status; bad input is refused before anything is written.
class Cli {
  public:
    static constexpr int kOk = 0;
    static constexpr int kRefused = 1;
    static constexpr int kUsage = 2;

    struct Options {
        PasswordHasher::Cost hashCost = PasswordHasher::interactive();
        // How `serve` waits once listening; the default waits for SIGINT or SIGTERM.
        std::function<void(BackOffice&)> waitForStop;
    };

    Cli(std::istream& in, std::ostream& out, std::ostream& err);
    Cli(std::istream& in, std::ostream& out, std::ostream& err, Options options);

    // `args` excludes the program name.
    int run(std::span<const std::string> args);

  private:
    int serve(std::span<const std::string> args);
    int agentAdd(std::span<const std::string> args);
    int retailerAdd(std::span<const std::string> args);
    int retailerPassword(std::span<const std::string> args);
    int retailerCredit(std::span<const std::string> args);
    int retailerShow(std::span<const std::string> args);
    int retailerCommission(std::span<const std::string> args);
    int reportShift(std::span<const std::string> args);
    int retailerTickets(std::span<const std::string> args);
    int retailerSetActive(std::span<const std::string> args, bool active);
    int games(std::span<const std::string> args);
    int verify(std::span<const std::string> args);
    int gamesPayout(std::span<const std::string> args);
    int testNextResult(std::span<const std::string> args);

    int usage(const std::string& problem);
    int refuse(const std::string& problem);
    bool readPassword(std::string& password);
    // The storage --db names, its schema brought up to date with notices on the error stream.
    std::unique_ptr<Storage> open(const std::string& db, const Clock& clock,
                                  OpenMode mode = OpenMode::CreateIfMissing);
    // Management commands other than `agent add` never create a database by accident.
    std::unique_ptr<Storage> openExisting(const std::string& db, std::string& problem);

    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    Options options_;
};

}  // namespace dd::backoffice
