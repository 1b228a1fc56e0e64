/*
 * Turns a command line into one action on a database, or into a running server, and the outcome
 * into an exit code. run picks a handler by the first word or two; the handler checks its options,
 * opens the storage and does its work through it, except verify, which reads the rows over a plain
 * connection. Results go to the output stream, while usage and refuse write problems to the error
 * stream and return the code to exit with. Storage exceptions end as refusals, caught in run or in
 * serve's own try block.
 */
#include "backoffice/app/Cli.h"

#include <sodium.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "backoffice/app/BackOffice.h"
#include "backoffice/app/CommandLine.h"
#include "backoffice/app/Verifier.h"
#include "backoffice/core/AccountRules.h"
#include "backoffice/core/FileClock.h"
#include "backoffice/core/SystemClock.h"
#include "backoffice/draws/GameCatalog.h"
#include "backoffice/http/HttpServer.h"
#include "backoffice/roles/ReportEndpoints.h"
#include "backoffice/storage/LedgerReason.h"
#include "backoffice/storage/OpenStorage.h"
#include "backoffice/storage/PgConnection.h"
#include "backoffice/storage/SqliteConnection.h"
#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

// Limits one opening balance, credit or debit, not the balance that several of them add up to. It
// is far below the range of a 64-bit integer, so negating an accepted amount cannot overflow.
constexpr std::int64_t kMaxPoints = 1'000'000'000'000;
constexpr std::size_t kMaxReasonLength = 200;
constexpr const char* kDemoAgent = "demo";
constexpr const char* kDemoRetailer = "1001";
constexpr std::int64_t kDemoBalance = 10000;
constexpr std::size_t kDemoPasswordLength = 12;

// Printed on the output stream for help and on the error stream after a usage mistake. The text is
// kept by hand, so an option added to a handler has to be added here as well.
constexpr const char* kUsageText =
    "usage:\n"
    "  drawdesk-backoffice serve --port N --db FILE [--bind ADDR] [--app-version V]\n"
    "                            [--threads N] [--session-hours N] [--demo]\n"
    "                            [--session-idle-minutes N] [--session-address-binding]\n"
    "                            [--max-connections N] [--log-file FILE]\n"
    "                            [--tls-cert FILE --tls-key FILE]\n"
    "                            [--admin-port N] [--admin-bind ADDR]\n"
    "                            [--draw-seconds N] [--hours HH:MM-HH:MM] [--always-open]\n"
    "                            [--allow-test-results] [--clock-file FILE]\n"
    "      --clock-file FILE: tests only, off unless given: the server's clock is read from FILE\n"
    "      (created at the current time when missing), which a test's simulated clock moves\n"
    "  drawdesk-backoffice agent add --db FILE --id ID\n"
    "  drawdesk-backoffice retailer add --db FILE --id ID --agent AGENT [--balance N]"
    "   (password on stdin)\n"
    "  drawdesk-backoffice retailer password --db FILE --id ID   (new password on stdin)\n"
    "  drawdesk-backoffice retailer credit --db FILE --id ID --points N [--reason TEXT]\n"
    "  drawdesk-backoffice retailer show --db FILE --id ID\n"
    "  drawdesk-backoffice retailer commission --db FILE --id ID --percent P\n"
    "  drawdesk-backoffice report shift --db FILE --id ID --from DATE --to DATE --json\n"
    "  drawdesk-backoffice retailer tickets --db FILE --id ID [--game GAME] --json\n"
    "  drawdesk-backoffice retailer disable --db FILE --id ID\n"
    "  drawdesk-backoffice retailer enable --db FILE --id ID\n"
    "  drawdesk-backoffice games --db FILE --json\n"
    "  drawdesk-backoffice games payout --db FILE --game GAME --cell CELL --multiplier N\n"
    "  drawdesk-backoffice test next-result --db FILE --game GAME --result N\n"
    "  drawdesk-backoffice verify --db FILE\n";

// Built on first use and kept until the program ends, so the reference stays valid for a storage
// or server that holds on to it.
const SystemClock& systemClock() {
    static const SystemClock clock;
    return clock;
}

std::string inQuotes(const std::string& id) {
    return "'" + id + "'";
}

// Picks 12 characters from an alphabet of 57, about 70 bits in total. The letters I, O and l and
// the digits 0 and 1 are left out, as they are easily mixed up when the password is copied from
// the screen.
std::string randomPassword() {
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    // A repeated call returns 1 and does nothing, so only a negative result means failure. It has
    // to come before the first random number.
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
    std::string password;
    for (std::size_t i = 0; i < kDemoPasswordLength; ++i) {
        // randombytes_uniform gives an even spread over the 57 positions, which taking a random
        // number modulo 57 would not.
        password.push_back(kAlphabet[randombytes_uniform(static_cast<uint32_t>(kAlphabet.size()))]);
    }
    return password;
}

// Parses the options and the common --db/--id pair; fills `problem` on bad input.
struct Parsed {
    // Kept after parsing so that the handler can still ask for its own options, such as --agent or
    // --points.
    CommandLine line;
    // Set together with the id once both have passed their checks, so a returned Parsed has a
    // non-empty db and a valid id.
    std::string db;
    std::string id;
};

// Adds db and id to the options the handler names, which is why the sets are taken by value. An
// empty result means that problem holds a text ready for usage. What the handler's own options
// contain is left for the handler to check.
std::optional<Parsed> parseWithDbAndId(std::span<const std::string> args,
                                       std::set<std::string, std::less<>> valued,
                                       std::string& problem,
                                       std::set<std::string, std::less<>> flags = {}) {
    valued.insert("db");
    valued.insert("id");
    Parsed parsed{CommandLine(std::move(valued), std::move(flags)), {}, {}};
    if (!parsed.line.parse(args, problem)) return std::nullopt;
    const auto db = parsed.line.value("db");
    const auto id = parsed.line.value("id");
    if (!db || db->empty()) {
        problem = "--db FILE is required";
        return std::nullopt;
    }
    if (!id) {
        problem = "--id ID is required";
        return std::nullopt;
    }
    // The same rule serves agents and retailers, since both are named by --id. An empty --id gets
    // past the presence test above and is judged here.
    if (!AccountRules::validId(*id)) {
        problem = "invalid id " + inQuotes(*id) + ": 1 to " +
                  std::to_string(AccountRules::kMaxIdLength) + " characters, no control characters";
        return std::nullopt;
    }
    parsed.db = *db;
    parsed.id = *id;
    return parsed;
}

// "HH:MM" -> minutes after midnight; "24:00" is the end of the day.
std::optional<int> minuteOfDay(std::string_view text) {
    // The fixed length and colon make both slices exactly two characters, so "09:30" gives 9 * 60
    // + 30 = 570 and "9:30" is refused.
    if (text.size() != 5 || text[2] != ':') return std::nullopt;
    const auto hour = CommandLine::integer(text.substr(0, 2));
    const auto minute = CommandLine::integer(text.substr(3, 2));
    // The number parser accepts a minus sign, as --points needs, so "-5:30" has the right shape
    // and must be turned down by the sign test.
    if (!hour || !minute || *hour < 0 || *minute < 0 || *minute > 59) return std::nullopt;
    const std::int64_t total = *hour * 60 + *minute;
    // The hour has no upper limit of its own; the total supplies it. "24:00" is 1440 and passes,
    // "24:01" is 1441 and does not.
    if (total > 24 * 60) return std::nullopt;
    return static_cast<int>(total);
}

// Splits at the first dash, so "09:00-21:30" becomes minutes 540 to 1290. A second dash makes the
// right half the wrong length and fails there.
std::optional<DrawSchedule::Hours> openingHours(std::string_view text) {
    const auto dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto opens = minuteOfDay(text.substr(0, dash));
    const auto closes = minuteOfDay(text.substr(dash + 1));
    // The window has to lie within one day: "22:00-02:00" gives 1320 and 120 and is refused, as is
    // a window of no length.
    if (!opens || !closes || *opens >= *closes) return std::nullopt;
    return DrawSchedule::Hours{*opens, *closes, false};
}

std::string gameNames() {
    std::string names;
    for (const GameDefinition* game : GameCatalog::all()) {
        if (!names.empty()) names += ", ";
        names += game->id;
    }
    return names;
}

// The stored payout table, or the game's default while no server has stored one.
std::vector<std::int64_t> payoutTable(DrawStorage& draws, const GameDefinition& game) {
    auto table = draws.payouts(game.id);
    // A stored table whose length differs from the number of keys, the empty one included, is
    // replaced as a whole and not padded. games walks the keys and this table with one index and
    // relies on the lengths matching.
    if (table.size() != game.payoutKeys().size()) table = game.defaultPayouts();
    return table;
}

}  // namespace

Cli::Cli(std::istream& in, std::ostream& out, std::ostream& err) : Cli(in, out, err, Options{}) {}

// The streams are held by reference and must outlive this object. The options carry the password
// hash cost and, for a caller that embeds serve, the hook that replaces waiting for signals.
Cli::Cli(std::istream& in, std::ostream& out, std::ostream& err, Options options)
    : in_(in), out_(out), err_(err), options_(std::move(options)) {}

// For a command line that is wrong in itself: the problem, then the whole usage text. Returning
// the code lets a handler report and leave in one statement.
int Cli::usage(const std::string& problem) {
    if (!problem.empty()) err_ << "error: " << problem << '\n';
    err_ << kUsageText;
    return kUsage;
}

// For a well-formed command that could not be carried out. The usage text is left out because
// retyping the options would not help, and the exit code differs from that of a usage mistake.
int Cli::refuse(const std::string& problem) {
    err_ << "error: " << problem << '\n';
    return kRefused;
}

bool Cli::readPassword(std::string& password) {
    // Takes one line and leaves the rest of the input unread. When there is nothing to read the
    // password becomes empty, so end of input and a blank line are judged alike by the rule below.
    if (!std::getline(in_, password)) password.clear();
    // Input with Windows line ends leaves a carriage return behind, which would otherwise count as
    // part of the password.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return AccountRules::validPassword(password);
}

// Commands without a subcommand are handled first, then the pairs of command and subcommand. Each
// handler gets the arguments after the words that selected it.
int Cli::run(std::span<const std::string> args) {
    if (args.empty()) return usage("no command given");
    const std::string& command = args[0];
    if (command == "help" || command == "--help" || command == "-h") {
        out_ << kUsageText;
        return kOk;
    }
    // Needs no try block here, since serve catches what opening the storage and running the server
    // may throw.
    if (command == "serve") return serve(args.subspan(1));
    if (command == "verify") {
        try {
            return verify(args.subspan(1));
        } catch (const std::exception& error) {
            return refuse(error.what());
        }
    }
    // "games" is a command as well as a prefix. With nothing after it, or with an option next, it
    // lists the games; "games payout" falls through to the subcommands below.
    if (command == "games" && (args.size() < 2 || args[1].starts_with("--"))) {
        try {
            return games(args.subspan(1));
        } catch (const std::exception& error) {
            return refuse(error.what());
        }
    }
    const bool hasSubcommands = command == "agent" || command == "retailer" || command == "games" ||
                                command == "report" || command == "test";
    if (!hasSubcommands) return usage("unknown command '" + command + "'");
    // "games" alone cannot arrive here, having been taken above, so this concerns the other four
    // words.
    if (args.size() < 2) return usage("'" + command + "' needs a subcommand");
    const std::string& sub = args[1];
    const auto rest = args.subspan(2);
    // One try block for the subcommands: an error from the storage, the hasher or the file system
    // becomes a message and an exit code instead of ending the program.
    try {
        if (command == "agent" && sub == "add") return agentAdd(rest);
        if (command == "retailer") {
            if (sub == "add") return retailerAdd(rest);
            if (sub == "password") return retailerPassword(rest);
            if (sub == "credit") return retailerCredit(rest);
            if (sub == "show") return retailerShow(rest);
            if (sub == "commission") return retailerCommission(rest);
            if (sub == "tickets") return retailerTickets(rest);
            if (sub == "disable") return retailerSetActive(rest, false);
            if (sub == "enable") return retailerSetActive(rest, true);
        }
        if (command == "games" && sub == "payout") return gamesPayout(rest);
        if (command == "report" && sub == "shift") return reportShift(rest);
        if (command == "test" && sub == "next-result") return testNextResult(rest);
    } catch (const std::exception& error) {
        return refuse(error.what());
    }
    // Every match above returns, so this is reached by a known command with an unknown subcommand,
    // such as "agent remove".
    return usage("unknown command '" + command + " " + sub + "'");
}

// Notices go to the error stream, which keeps the JSON that some commands print on the output
// stream parseable. Each is flushed at once, so it shows even while opening goes on.
std::unique_ptr<Storage> Cli::open(const std::string& db, const Clock& clock, OpenMode mode) {
    return openStorage(db, clock, mode, [this](std::string_view notice) {
        err_ << "notice: " << notice << std::endl;
    });
}

// A null result means that problem holds a text for refuse. Failures of the opening itself come as
// exceptions and are left to run.
std::unique_ptr<Storage> Cli::openExisting(const std::string& db, std::string& problem) {
    // A URI is not a path on disk, so its check is left to opening with MustExist. For a file,
    // looking first gives a message that names the commands able to create it.
    if (!PgConnection::isUri(db) && !std::filesystem::exists(db)) {
        problem = "database '" + db + "' does not exist (`agent add` or `serve` creates it)";
        return nullptr;
    }
    return open(db, systemClock(), OpenMode::MustExist);
}

int Cli::agentAdd(std::span<const std::string> args) {
    std::string problem;
    auto parsed = parseWithDbAndId(args, {}, problem);
    if (!parsed) return usage(problem);
    // Opened without MustExist, unlike in the retailer commands, because this may be the first
    // command run on a new database.
    auto storage = open(parsed->db, systemClock());
    // The insert itself reports a duplicate, so no lookup is needed before it.
    if (storage->addAgent(parsed->id) == Storage::AddOutcome::AlreadyExists) {
        return refuse("agent " + inQuotes(parsed->id) + " already exists");
    }
    out_ << "agent added: " << parsed->id << '\n';
    return kOk;
}

// Options, database, agent and id are checked before the password is read, so a command bound to
// fail neither waits for input nor spends time on hashing.
int Cli::retailerAdd(std::span<const std::string> args) {
    std::string problem;
    auto parsed = parseWithDbAndId(args, {"agent", "balance"}, problem);
    if (!parsed) return usage(problem);
    const auto agent = parsed->line.value("agent");
    if (!agent) return usage("--agent AGENT is required");
    // Without --balance the retailer starts at zero. Zero may also be given outright, but a
    // negative opening balance is a usage mistake.
    std::int64_t opening = 0;
    if (const auto text = parsed->line.value("balance")) {
        const auto value = CommandLine::integer(*text);
        if (!value || *value < 0 || *value > kMaxPoints) {
            return usage("--balance must be a whole number of points from 0 to " +
                         std::to_string(kMaxPoints));
        }
        opening = *value;
    }
    auto storage = openExisting(parsed->db, problem);
    if (!storage) return refuse(problem);
    // Asked ahead of the insert so that the answer can show the exact command that creates the
    // agent.
    if (!storage->agentExists(*agent)) {
        return refuse("unknown agent " + inQuotes(*agent) +
                      "; create it first with `agent add --db " + parsed->db + " --id " + *agent +
                      "`");
    }
    if (storage->findRetailer(parsed->id)) {
        return refuse("retailer " + inQuotes(parsed->id) + " already exists");
    }
    std::string password;
    if (!readPassword(password)) {
        return usage("the password (first line of standard input) must be 1 to " +
                     std::to_string(AccountRules::kMaxPasswordLength) +
                     " characters, no control characters");
    }
    // The storage is handed the hash and not the password. Hashing is slow on purpose, which is
    // why it comes after the checks above.
    const std::string hash = PasswordHasher(options_.hashCost).hash(password);
    // Repeats the agent and duplicate checks because another process may have changed the database
    // since they were made; the outcome of the insert is the one that counts.
    switch (storage->addRetailer({parsed->id, *agent, hash, opening})) {
        case Storage::AddOutcome::Added:
            break;
        case Storage::AddOutcome::AlreadyExists:
            return refuse("retailer " + inQuotes(parsed->id) + " already exists");
        case Storage::AddOutcome::UnknownAgent:
            return refuse("unknown agent " + inQuotes(*agent));
        case Storage::AddOutcome::InvalidAmount:
            return refuse("invalid opening balance");
    }
    out_ << "retailer added: " << parsed->id << " (agent " << *agent << ", balance " << opening
         << ")\n";
    return kOk;
}

int Cli::retailerPassword(std::span<const std::string> args) {
    std::string problem;
    auto parsed = parseWithDbAndId(args, {}, problem);
    if (!parsed) return usage(problem);
    auto storage = openExisting(parsed->db, problem);
    if (!storage) return refuse(problem);
    // Looked up before reading, so that a mistyped id is reported without waiting for a password.
    if (!storage->findRetailer(parsed->id)) {
        return refuse("unknown retailer " + inQuotes(parsed->id));
    }
    std::string password;
    if (!readPassword(password)) {
        return usage("the new password (first line of standard input) must be 1 to " +
                     std::to_string(AccountRules::kMaxPasswordLength) +
                     " characters, no control characters");
    }
    // A false result is taken as an unknown retailer, which covers one that has gone since the
    // lookup above.
    if (!storage->setPasswordHash(parsed->id, PasswordHasher(options_.hashCost).hash(password))) {
        return refuse("unknown retailer " + inQuotes(parsed->id));
    }
    out_ << "password changed for retailer " << parsed->id << '\n';
    return kOk;
}

// One command for both directions: the sign of --points chooses between credit and debit, and also
// the default reason.
int Cli::retailerCredit(std::span<const std::string> args) {
    std::string problem;
    auto parsed = parseWithDbAndId(args, {"points", "reason"}, problem);
    if (!parsed) return usage(problem);
    const auto text = parsed->line.value("points");
    if (!text) return usage("--points N is required");
    const auto points = CommandLine::integer(*text);
    // Zero is refused because it would move nothing. The limit is the same on both sides, so an
    // accepted negative amount can be turned positive below.
    if (!points || *points == 0 || *points > kMaxPoints || *points < -kMaxPoints) {
        return usage("--points must be a non-zero whole number of points (negative debits)");
    }
    // The default applies when --reason is absent. A reason given as an empty text is kept and
    // then refused by the length check.
    const std::string reason =
        parsed->line.value("reason").value_or(*points > 0 ? "manual credit" : "manual debit");
    if (reason.empty() || reason.size() > kMaxReasonLength) {
        return usage("--reason must be 1 to " + std::to_string(kMaxReasonLength) + " characters");
    }
    if (LedgerReason::reserved(reason)) {
        return usage(
            "--reason must not start like the entries of tickets ('stake ticket', "
            "'refund ticket', 'win ticket'): the reports count those as sales and wins");
    }
    auto storage = openExisting(parsed->db, problem);
    if (!storage) return refuse(problem);
    // The storage takes the amount without its sign: --points -250 becomes a debit of 250, by
    // default with the reason "manual debit".
    const auto outcome = *points > 0 ? storage->credit(parsed->id, *points, reason)
                                     : storage->debit(parsed->id, -*points, reason);
    switch (outcome) {
        case Storage::MoveOutcome::Applied:
            break;
        case Storage::MoveOutcome::UnknownRetailer:
            return refuse("unknown retailer " + inQuotes(parsed->id));
        case Storage::MoveOutcome::InsufficientBalance:
            return refuse("refused: the balance of retailer " + inQuotes(parsed->id) +
                          " would go below zero");
        case Storage::MoveOutcome::InvalidAmount:
            return refuse("invalid amount");
    }
    // The balance is read again after the movement and not computed here, so it may already
    // include a change made by someone else in between.
    out_ << "retailer " << parsed->id << " balance: " << storage->balance(parsed->id).value_or(0)
         << '\n';
    return kOk;
}

// Puts the account's fields and its balance together from two separate reads, so a movement that
// falls between them shows in the balance.
int Cli::retailerShow(std::span<const std::string> args) {
    std::string problem;
    auto parsed = parseWithDbAndId(args, {}, problem);
    if (!parsed) return usage(problem);
    auto storage = openExisting(parsed->db, problem);
    if (!storage) return refuse(problem);
    const auto retailer = storage->findRetailer(parsed->id);
    if (!retailer) return refuse("unknown retailer " + inQuotes(parsed->id));
    out_ << "id: " << retailer->id << '\n'
         << "agent: " << retailer->agent << '\n'
         << "active: " << (retailer->active ? "yes" : "no") << '\n'
         << "balance: " << storage->balance(retailer->id).value_or(0) << '\n';
    return kOk;
}

namespace {

// "5", "2.5" or "2.50" percent as hundredths of a percent, 0 to 100 percent.
std::optional<std::int64_t> percentBasisPoints(std::string_view text) {
    // Without a point, find returns npos, and taking that many characters yields the whole text.
    // Working on digits instead of a floating-point number keeps "0.29" at exactly 29.
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Refuses ".5", "5." and "2.505". Three digits before the point are enough for 100 and keep
    // the sum below small, so it cannot overflow.
    if (whole.empty() || whole.size() > 3 || fraction.size() > 2 ||
        (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : whole) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Always appends two digits and fills in zeros, so "2.5" goes 2, 25, 250 and "5" goes 5, 50,
    // 500.
    for (std::size_t i = 0; i < 2; ++i) {
        const char c = i < fraction.size() ? fraction[i] : '0';
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // "100" gives 10000 and passes; "100.01" gives 10001 and "999" gives 99900, both refused.
    if (value > 10000) return std::nullopt;
    return value;
}

}  // namespace

// Prints the shift report as JSON for whole days. --json must be given although it is the only
// form.
int Cli::reportShift(std::span<const std::string> args) {
    std::string problem;
    auto parsed = parseWithDbAndId(args, {"from", "to"}, problem, {"json"});
    if (!parsed) return usage(problem);
    if (!parsed->line.has("json")) return usage("--json is required (the only output form)");
    const auto from = parsed->line.value("from");
    const auto to = parsed->line.value("to");
    // "yyyy-MM-dd" as the day, month and year the reports take.
    const auto part = [](const std::optional<std::string>& date, int index) {
        // A date that is absent or has the wrong shape gives empty parts, leaving the verdict to
        // ReportRange::days. The length test also keeps substr from starting past the end of a
        // short text.
        if (!date || date->size() != 10 || (*date)[4] != '-' || (*date)[7] != '-') {
            return std::string();
        }
        // "2024-03-09" gives "09" for index 0, "03" for 1 and "2024" for 2; the calls below ask in
        // that order.
        return index == 0   ? date->substr(8, 2)
               : index == 1 ? date->substr(5, 2)
                            : date->substr(0, 4);
    };
    const auto days = ReportRange::days(part(from, 0), part(from, 1), part(from, 2), part(to, 0),
                                        part(to, 1), part(to, 2));
    if (!days) {
        return usage(
            "--from and --to must be days (yyyy-MM-dd) that exist, the end not before "
            "the start, at most a year apart");
    }
    auto storage = openExisting(parsed->db, problem);
    if (!storage) return refuse(problem);
    // Without this a mistyped id could pass for a retailer with nothing to report.
    if (!storage->findRetailer(parsed->id)) {
        return refuse("unknown retailer " + inQuotes(parsed->id));
    }
    // The days are taken in the zone of the machine that runs the command. serve leaves its zone
    // at the same default, so the two agree when both run under the same zone setting.
    out_ << ReportEndpoints::shift(*storage, TimeZone::system(), parsed->id, *days).dump() << '\n';
    return kOk;
}

int Cli::retailerCommission(std::span<const std::string> args) {
    std::string problem;
    auto parsed = parseWithDbAndId(args, {"percent"}, problem);
    if (!parsed) return usage(problem);
    const auto text = parsed->line.value("percent");
    if (!text) return usage("--percent P is required");
    // The value is stored in hundredths of a percent, so "2.5" is stored as 250, while the
    // confirmation repeats the text as typed.
    const auto basisPoints = percentBasisPoints(*text);
    if (!basisPoints) return usage("--percent must be 0 to 100 with at most two decimals");
    auto storage = openExisting(parsed->db, problem);
    if (!storage) return refuse(problem);
    // No lookup is made first: the update itself says whether there was such a retailer.
    if (!storage->accounts().setCommissionBasisPoints(parsed->id, *basisPoints)) {
        return refuse("unknown retailer " + inQuotes(parsed->id));
    }
    out_ << "retailer " << parsed->id << " commission: " << *text << "%\n";
    return kOk;
}

namespace {

// One stored bet as the terminal sent it: a lottery entry's kind and number, else the cell.
nlohmann::ordered_json betJson(const GameDefinition* game, int cell, std::int64_t amount) {
    // Tries the forms from most to least specific: the lottery entry, the cell's name, the bare
    // number. A lottery code without a sent form falls through to the other two. Lottery bets
    // carry their stake under "points", the rest under "amount".
    if (game && game->lottery) {
        if (const auto sent = game->lottery->sentForm(cell)) {
            return {
                {"kind", std::string(sent->kind)}, {"number", sent->number}, {"points", amount}};
        }
    }
    // The game may be null, and a stored cell may lie outside its list; the number is then printed
    // as text so that the ticket still appears. The sign is tested before the cast because a
    // negative cell would turn into a huge index.
    const bool named = game && cell >= 0 && static_cast<std::size_t>(cell) < game->cells.size();
    return {{"cell", named ? std::string(game->cells[static_cast<std::size_t>(cell)])
                           : std::to_string(cell)},
            {"amount", amount}};
}

}  // namespace

int Cli::retailerTickets(std::span<const std::string> args) {
    std::string problem;
    auto parsed = parseWithDbAndId(args, {"game"}, problem, {"json"});
    if (!parsed) return usage(problem);
    if (!parsed->line.has("json")) return usage("--json is required (the only output form)");
    const auto gameId = parsed->line.value("game");
    // Checked before the database is opened, so a misspelt game is a usage mistake and does not
    // look like a retailer without tickets.
    if (gameId && !GameCatalog::find(*gameId)) return usage("unknown game '" + *gameId + "'");
    auto storage = openExisting(parsed->db, problem);
    if (!storage) return refuse(problem);
    if (!storage->findRetailer(parsed->id)) {
        return refuse("unknown retailer " + inQuotes(parsed->id));
    }
    const TimeZone zone = TimeZone::system();
    // The ordered variant keeps the keys in the order written below. A retailer without tickets
    // yields an empty array, still valid JSON.
    auto list = nlohmann::ordered_json::array();
    for (const auto& ticket : storage->draws().retailerTickets(
             parsed->id, gameId ? std::optional<std::string_view>(*gameId) : std::nullopt)) {
        // Null when the catalog does not know the game of a stored ticket; betJson allows for
        // that.
        const GameDefinition* game = GameCatalog::find(ticket.game);
        auto bets = nlohmann::ordered_json::array();
        for (const auto& [cell, amount] : ticket.bets) bets.push_back(betJson(game, cell, amount));
        // The states are separate flags, so a reader must combine them: a win of 0 on a ticket
        // with "drawn" false does not yet mean a loss.
        list.push_back({{"number", ticket.number},
                        {"game", ticket.game},
                        {"draw", ticket.draw},
                        {"drawCloses", zone.dateTime(ticket.drawCloses)},
                        {"stake", ticket.stake},
                        {"bets", std::move(bets)},
                        {"drawn", ticket.result.has_value()},
                        {"win", ticket.win},
                        {"deleted", ticket.deleted},
                        {"paid", ticket.paidAt.has_value()}});
    }
    out_ << list.dump() << '\n';
    return kOk;
}

// Serves both "enable" and "disable"; run passes the state that belongs to the word typed.
int Cli::retailerSetActive(std::span<const std::string> args, bool active) {
    std::string problem;
    auto parsed = parseWithDbAndId(args, {}, problem);
    if (!parsed) return usage(problem);
    auto storage = openExisting(parsed->db, problem);
    if (!storage) return refuse(problem);
    if (!storage->setActive(parsed->id, active)) {
        return refuse("unknown retailer " + inQuotes(parsed->id));
    }
    out_ << "retailer " << parsed->id << (active ? " enabled" : " disabled") << '\n';
    return kOk;
}

// First turns the options into settings, so a usage mistake is reported before a database is
// opened or a port bound. Then it chooses the clock, opens the storage, sets up the demo account
// and signals, starts the server and waits until told to stop.
int Cli::serve(std::span<const std::string> args) {
    CommandLine line({"port", "db", "bind", "app-version", "threads", "session-hours",
                      "session-idle-minutes", "draw-seconds", "hours", "max-connections",
                      "log-file", "admin-port", "admin-bind", "clock-file", "tls-cert", "tls-key"},
                     {"demo", "always-open", "allow-test-results", "session-address-binding"});
    std::string problem;
    if (!line.parse(args, problem)) return usage(problem);
    const auto db = line.value("db");
    if (!db || db->empty()) return usage("--db FILE is required");
    const auto portText = line.value("port");
    if (!portText) return usage("--port N is required (0 picks a free port)");
    const auto port = CommandLine::integer(*portText);
    if (!port || *port < 0 || *port > 65535) return usage("--port must be 0 to 65535");

    BackOfficeSettings settings;
    // The range check above makes this narrowing exact. Port 0 lets the system choose, and the
    // number chosen is printed once the server listens.
    settings.http.port = static_cast<unsigned short>(*port);
    settings.http.bindAddress = line.value("bind").value_or("127.0.0.1");
    if (const auto version = line.value("app-version")) {
        if (version->empty()) return usage("--app-version must not be empty");
        settings.appVersion = *version;
    }
    if (const auto text = line.value("threads")) {
        const auto threads = CommandLine::integer(*text);
        if (!threads || *threads < 1 || *threads > 64) return usage("--threads must be 1 to 64");
        settings.http.ioThreads = static_cast<int>(*threads);
        // Two workers per io thread, but not fewer than the default: --threads 16 asks for 32
        // workers unless kWorkers is larger. Without the option both counts keep their defaults.
        settings.http.workerThreads =
            std::max(HttpServer::Options::kWorkers, static_cast<int>(*threads) * 2);
    }
    if (const auto text = line.value("session-hours")) {
        const auto hours = CommandLine::integer(*text);
        // 24 * 366 = 8784 hours is one leap year. Zero is allowed and switches the session check
        // off, whereas the idle limit below starts at one minute.
        if (!hours || *hours < 0 || *hours > 24 * 366) {
            return usage("--session-hours must be 0 (no check) to 8784");
        }
        settings.sessions.window = std::chrono::hours(*hours);
    }
    if (const auto text = line.value("session-idle-minutes")) {
        const auto minutes = CommandLine::integer(*text);
        if (!minutes || *minutes < 1 || *minutes > 24 * 60 * 366) {
            return usage("--session-idle-minutes must be 1 to 527040");
        }
        settings.sessions.idle = std::chrono::minutes(*minutes);
    }
    settings.sessions.addressBinding = line.has("session-address-binding");
    if (const auto text = line.value("admin-port")) {
        const auto admin = CommandLine::integer(*text);
        if (!admin || *admin < 0 || *admin > 65535) return usage("--admin-port must be 0 to 65535");
        settings.adminPort = static_cast<unsigned short>(*admin);
        settings.adminBind = line.value("admin-bind").value_or("127.0.0.1");
    } else if (line.value("admin-bind")) {
        // Without a port there is no admin listener, so the address would be ignored in silence.
        return usage("--admin-bind needs --admin-port");
    }
    if (const auto file = line.value("log-file")) {
        if (file->empty()) return usage("--log-file must name a file");
        settings.logFile = *file;
    }
    const auto certificate = line.value("tls-cert");
    const auto key = line.value("tls-key");
    // True when exactly one of the two is given. Past this point a certificate implies a key, so
    // the key can be read without a further test.
    if (certificate.has_value() != key.has_value()) {
        return usage("--tls-cert and --tls-key go together");
    }
    if (certificate) {
        if (certificate->empty() || key->empty())
            return usage("--tls-cert and --tls-key name files");
        settings.http.tls = HttpServer::Options::Tls{*certificate, *key};
    }
    if (const auto text = line.value("max-connections")) {
        const auto cap = CommandLine::integer(*text);
        if (!cap || *cap < 1 || *cap > 1'000'000) {
            return usage("--max-connections must be 1 to 1000000");
        }
        settings.http.maxConnections = static_cast<std::size_t>(*cap);
    }
    if (const auto text = line.value("draw-seconds")) {
        const auto seconds = CommandLine::integer(*text);
        if (!seconds || *seconds < 1 || *seconds > 3600) {
            return usage("--draw-seconds must be 1 to 3600");
        }
        settings.drawPeriod = std::chrono::seconds(*seconds);
    }
    if (const auto text = line.value("hours")) {
        const auto hours = openingHours(*text);
        if (!hours) return usage("--hours must be HH:MM-HH:MM, opening before closing");
        settings.openingHours = *hours;
    }
    // With --always-open the opening and closing minutes no longer count, so giving --hours too
    // would contradict it.
    if (line.has("always-open")) {
        if (line.value("hours")) return usage("--always-open and --hours exclude each other");
        settings.openingHours.alwaysOpen = true;
    }
    settings.draws.allowTestResults = line.has("allow-test-results");
    // Uses the same period for each game as the server will: the common one if set, otherwise the
    // game's own. With --hours 09:00-09:30 the window is 30 * 60 = 1800 seconds, so --draw-seconds
    // 3600 is refused, while 1800 just fits.
    for (const GameDefinition* game : GameCatalog::all()) {
        const auto period = game->drawPeriod(settings.drawPeriod);
        if (!settings.openingHours.alwaysOpen &&
            period.count() >
                (settings.openingHours.closesMinute - settings.openingHours.opensMinute) * 60) {
            return usage("the draw period of " + std::string(game->id) +
                         " is longer than the opening hours");
        }
    }
    // The decoy hash for unknown ids has to cost as much as the stored ones, which this class
    // makes with the same option.
    settings.hashCost = options_.hashCost;
    // A test's shared clock in place of the wall clock, only when asked for by name.
    std::unique_ptr<ClockFile> clockFile;
    // Declared after the clock file it is built on, so that it is destroyed before it. Both stand
    // outside the try block and outlive the storage and the server that use the clock.
    std::optional<FileClock> fileClock;
    if (const auto file = line.value("clock-file")) {
        if (file->empty()) return usage("--clock-file must name a file");
        clockFile = ClockFile::open(*file, systemClock().now(), problem);
        if (!clockFile) return refuse(problem);
        fileClock.emplace(*clockFile);
        // A test may move the clock at any moment, so the scheduler looks every 10 milliseconds
        // instead of once a second.
        settings.drawLookAgain = std::chrono::milliseconds(10);
    }
    // The cast gives both branches the common base type, so the reference binds to the chosen
    // clock itself.
    const Clock& clock = fileClock ? static_cast<const Clock&>(*fileClock) : systemClock();

    try {
        // Opened before the server is built, so it is destroyed after it, as the server's parts
        // refer to it.
        const auto opened = open(*db, clock);
        Storage& storage = *opened;
        if (line.has("demo")) {
            // The demo account is created only in a database without retailers, so a database in
            // use never gains an account with a printed password. An agent of that name may be
            // there already, which does as well as a new one.
            if (storage.retailerCount() == 0) {
                storage.addAgent(kDemoAgent);
                const std::string password = randomPassword();
                storage.addRetailer({kDemoRetailer, kDemoAgent,
                                     PasswordHasher(options_.hashCost).hash(password),
                                     kDemoBalance});
                // The one time this password can be shown, as the storage is given just its hash.
                out_ << "demo retailer: " << kDemoRetailer << " password: " << password << '\n';
            } else if (storage.findRetailer(kDemoRetailer)) {
                // A database URI can contain a password, so it is redacted before it goes into the
                // suggested command.
                out_ << "demo retailer: " << kDemoRetailer
                     << " exists already; its password was printed when it was created "
                        "(set a new one with `retailer password --db "
                     << PgConnection::redacted(*db) << " --id " << kDemoRetailer << "`)\n";
            } else {
                out_ << "demo: the database has retailers already; no demo retailer created\n";
            }
        }

        // Installed before the ready line, so that a stop request right after it is honoured.
        boost::asio::io_context signalIo;
        std::optional<boost::asio::signal_set> signals;
        // With a waitForStop hook the caller decides when serving ends, and the process's signal
        // handling is left alone.
        if (!options_.waitForStop) {
            signals.emplace(signalIo, SIGINT, SIGTERM);
            signals->add(SIGHUP);
        }
        // Takes a copy of the settings, so the ones here can still be read for the messages below.
        // Requests are logged to the error stream unless a log file is set.
        BackOffice backOffice(storage, clock, settings, err_);
        // SIGHUP reopens the log file (after a rotation) and serving goes on; the others stop.
        std::function<void(const boost::system::error_code&, int)> onSignal =
            [&](const boost::system::error_code& ec, int signal) {
                // A wait delivers a single signal, so SIGHUP has to start the next one. For SIGINT
                // and SIGTERM none is started, which leaves signalIo without work and lets its run
                // return.
                if (ec || signal != SIGHUP) return;
                backOffice.reopenLog();
                signals->async_wait(onSignal);
            };
        // The handler runs inside signalIo.run below and not at once, so a signal that arrives
        // during start waits until then.
        if (signals) signals->async_wait(onSignal);
        // Throws when the port cannot be bound; the catch below reports it, and none of the lines
        // that follow are printed.
        backOffice.start();
        if (clockFile) {
            out_ << "simulated clock: the time is read from " << *line.value("clock-file")
                 << " (tests only)" << std::endl;
        }
        if (settings.draws.allowTestResults) {
            out_ << "test results allowed: `test next-result` fixes the next draw's result"
                 << std::endl;
        }
        if (settings.adminPort) {
            out_ << "admin listening on " << settings.adminBind << ':' << backOffice.adminPort()
                 << std::endl;
        }
        if (settings.http.tls) {
            out_ << "serving https with certificate " << settings.http.tls->certificateFile
                 << std::endl;
        }
        // Printed last and flushed, so a program that started this one can take the line as the
        // sign that requests are accepted. The port is the real one even when --port was 0.
        out_ << "listening on " << settings.http.bindAddress << ':' << backOffice.port()
             << std::endl;
        if (options_.waitForStop) {
            options_.waitForStop(backOffice);
        } else {
            signalIo.run();
        }
        // Called here although the destructor would do it too, so that "stopped" appears after the
        // server has really ended.
        backOffice.stop();
        out_ << "stopped" << std::endl;
    } catch (const std::exception& error) {
        return refuse(error.what());
    }
    return kOk;
}

// Prints one object keyed by game id, with the cells and payouts of each. Nothing is stored: a
// game without a saved table shows its defaults.
int Cli::games(std::span<const std::string> args) {
    CommandLine line({"db"}, {"json"});
    std::string problem;
    if (!line.parse(args, problem)) return usage(problem);
    const auto db = line.value("db");
    if (!db || db->empty()) return usage("--db FILE is required");
    if (!line.has("json")) return usage("--json is required (the only output form)");
    auto storage = openExisting(*db, problem);
    if (!storage) return refuse(problem);
    auto all = nlohmann::ordered_json::object();
    for (const GameDefinition* game : GameCatalog::all()) {
        auto cells = nlohmann::ordered_json::array();
        auto payouts = nlohmann::ordered_json::object();
        const auto table = payoutTable(storage->draws(), *game);
        for (const std::string_view cell : game->cells) cells.push_back(std::string(cell));
        // Payouts have keys of their own and need not match the cells one to one, so the two are
        // listed separately.
        const auto keys = game->payoutKeys();
        for (std::size_t i = 0; i < keys.size(); ++i) payouts[std::string(keys[i])] = table[i];
        all[std::string(game->id)] = {{"cells", std::move(cells)}, {"payouts", std::move(payouts)}};
    }
    out_ << all.dump() << '\n';
    return kOk;
}

// Changes one entry of a game's payout table. There is no --id here, so the options are parsed
// directly and not through parseWithDbAndId.
int Cli::gamesPayout(std::span<const std::string> args) {
    CommandLine line({"db", "game", "cell", "multiplier"}, {});
    std::string problem;
    if (!line.parse(args, problem)) return usage(problem);
    const auto db = line.value("db");
    const auto gameId = line.value("game");
    const auto cell = line.value("cell");
    const auto multiplierText = line.value("multiplier");
    if (!db || db->empty() || !gameId || !cell || !multiplierText) {
        return usage("--db, --game, --cell and --multiplier are required");
    }
    const GameDefinition* game = GameCatalog::find(*gameId);
    if (game == nullptr)
        return usage("unknown game '" + *gameId + "' (games: " + gameNames() + ")");
    // Looks the name up among the payout keys, giving a position in the payout table and not in
    // the list of cells.
    const auto index = game->payoutIndex(*cell);
    if (!index) return usage("unknown cell '" + *cell + "' of " + *gameId);
    const auto multiplier = CommandLine::integer(*multiplierText);
    if (!multiplier || *multiplier < 0 || *multiplier > 1000) {
        return usage("--multiplier must be a whole number from 0 to 1000");
    }
    auto storage = openExisting(*db, problem);
    if (!storage) return refuse(problem);
    DrawStorage& draws = storage->draws();
    // setPayout changes an entry of a stored table, and there is none until a server or this
    // command has saved one. Passing the current table first means that the other entries keep
    // their values.
    draws.ensurePayouts(game->id, payoutTable(draws, *game));
    if (!draws.setPayout(game->id, *index, *multiplier)) return refuse("payout table not found");
    out_ << *gameId << " payout on " << *cell << ": stake x " << *multiplier
         << " (from the next close)\n";
    return kOk;
}

// Stores a result for the game's next draw. A lottery takes a list of values, the other games a
// single cell index, so each has its own check before the database is opened.
int Cli::testNextResult(std::span<const std::string> args) {
    CommandLine line({"db", "game", "result"}, {});
    std::string problem;
    if (!line.parse(args, problem)) return usage(problem);
    const auto db = line.value("db");
    const auto gameId = line.value("game");
    const auto resultText = line.value("result");
    if (!db || db->empty() || !gameId || !resultText) {
        return usage("--db, --game and --result are required");
    }
    const GameDefinition* game = GameCatalog::find(*gameId);
    if (game == nullptr)
        return usage("unknown game '" + *gameId + "' (games: " + gameNames() + ")");
    if (const LotteryEdition* lottery = game->lottery) {
        const auto values = lottery->parseResult(*resultText);
        if (!values) {
            // The message is built from the edition: with 3 drawn values and a range of 100 it
            // asks for 3 values from 0 to 99.
            return usage("--result must be " + std::to_string(lottery->drawnValues()) +
                         " comma-separated value(s) from 0 to " +
                         std::to_string(lottery->valueRange() - 1));
        }
        auto storage = openExisting(*db, problem);
        if (!storage) return refuse(problem);
        storage->draws().setTestValues(game->id, *values);
        out_ << "next " << *gameId << " result: " << *resultText
             << " (used only by a server started with --allow-test-results)\n";
        return kOk;
    }
    const auto result = CommandLine::integer(*resultText);
    // Made signed so that it compares properly with the parsed number, which may be negative. With
    // 12 cells the indexes run from 0 to 11, and 12 is refused.
    const auto cells = static_cast<std::int64_t>(game->cells.size());
    if (!result || *result < 0 || *result >= cells) {
        return usage("--result must be a cell index from 0 to " + std::to_string(cells - 1));
    }
    auto storage = openExisting(*db, problem);
    if (!storage) return refuse(problem);
    // The index is below the number of cells by now, so the narrowing to int keeps its value.
    storage->draws().setTestResult(game->id, static_cast<int>(*result));
    out_ << "next " << *gameId << " result: " << *result
         << " (used only by a server started with --allow-test-results)\n";
    return kOk;
}

// Checks the database and reports through the exit code too: disagreements return kRefused, so a
// script can tell them from agreement without reading the text.
int Cli::verify(std::span<const std::string> args) {
    CommandLine line({"db"}, {});
    std::string problem;
    if (!line.parse(args, problem)) return usage(problem);
    const auto db = line.value("db");
    if (!db || db->empty()) return usage("--db FILE is required");
    // Straight on the rows, past the storage that wrote them.
    std::unique_ptr<SqlConnection> connection;
    if (PgConnection::isUri(*db)) {
        connection = std::make_unique<PgConnection>(*db);
    } else {
        // MustExist keeps a mistyped path from creating an empty database, in which there would be
        // nothing to disagree.
        connection = std::make_unique<SqliteConnection>(*db, SqliteConnection::Mode::MustExist);
    }
    // The verifier shares the output stream and finishes first, so whatever it writes stands above
    // the totals.
    const auto summary = Verifier(*connection, out_).run();
    out_ << "verified " << summary.retailers << " retailers, " << summary.tickets << " tickets, "
         << summary.draws << " drawn draws: ";
    if (summary.disagreements == 0) {
        out_ << "all agree\n";
        return kOk;
    }
    out_ << summary.disagreements << " disagreement(s)\n";
    return kRefused;
}

}  // namespace dd::backoffice
