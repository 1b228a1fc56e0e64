/*
 * Drives the command line in process: each test hands Cli an argument list and string streams,
 * then compares the exit code, standard output and standard error it gets back. What a command
 * stored is checked apart from its output, through a freshly opened storage or a raw dump of the
 * tables. The tests built on the fixture start from one agent and one retailer held in a temporary
 * database. The serve tests run the real server instead and do their work in a callback given
 * through Cli::Options, which receives the running BackOffice, so their checks are split between
 * that callback and the code after the run.
 */
#include "backoffice/app/Cli.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "ManualClock.h"
#include "SqlProbe.h"
#include "TestDatabase.h"
#include "TestHttpClient.h"
#include "backoffice/app/BackOffice.h"
#include "backoffice/core/PasswordHasher.h"
#include "backoffice/storage/OpenStorage.h"
#include "backoffice/storage/PgSchema.h"
#include "backoffice/storage/SqliteSchema.h"
#include "platform/ClockFile.h"
#include "support/TempFolder.h"
#include "support/TestCertificates.h"

namespace dd::backoffice {
namespace {

// The two streams are kept apart because several tests assert on which of them a message reached,
// not just on its wording.
struct CliRun {
    int code;
    std::string out;
    std::string err;
};

// Every row of every table, so that a refused command can be shown to have changed nothing.
std::string dumpDatabase(const std::string& path) {
    // The database argument is either a PostgreSQL address or a SQLite path, and its prefix
    // decides how the dump is read. Both branches end a table with "--", so that even an empty
    // table leaves its mark in the text.
    if (path.starts_with("postgresql://")) {
        std::string dump;
        for (const char* table : {"agents", "retailers", "ledger", "sessions"}) {
            // Casting the table alias to text renders a whole row at once, so the query needs no
            // column names and takes in columns added by later schema versions.
            dump +=
                test::sqlRun(path, std::string("SELECT string_agg(CAST(t AS TEXT), '|') FROM ") +
                                       table + " AS t")
                    .value_or("error") +
                "\n--\n";
        }
        return dump;
    }
    sqlite3* db = nullptr;
    // Read-only mode keeps the dump from altering the database it is meant to compare, and from
    // creating the file if it is not there.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string dump;
    for (const char* sql : {"SELECT * FROM agents", "SELECT * FROM retailers",
                            "SELECT * FROM ledger", "SELECT * FROM sessions"}) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = sqlite3_column_text(statement, i);
                // SQLite hands back a null pointer for an SQL NULL, which must not be appended to
                // a string; the word NULL takes its place.
                dump += text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
                // The separator keeps neighbouring values apart: without it the columns 1 and 23
                // would read the same as 12 and 3, and a change could go unnoticed.
                dump += '|';
            }
            dump += '\n';
        }
        sqlite3_finalize(statement);
        dump += "--\n";
    }
    sqlite3_close(db);
    return dump;
}

// Gives every test its own folder and database, already holding agent A1 and retailer 1001 with
// 500 points and the password "first pass". The figures and ids expected in the tests below all
// rest on this starting state.
class CliTest : public ::testing::Test {
  protected:
    // The agent has to be added first, since adding a retailer under an unknown agent is refused.
    // ASSERT is used so that a test does not go on with its accounts missing.
    void SetUp() override {
        ASSERT_EQ(run({"agent", "add", "--db", db, "--id", "A1"}).code, Cli::kOk);
        ASSERT_EQ(run({"retailer", "add", "--db", db, "--id", "1001", "--agent", "A1", "--balance",
                       "500"},
                      "first pass\n")
                      .code,
                  Cli::kOk);
    }

    // Builds a new Cli for each command, so nothing carries over from one call to the next except
    // what the database holds. The input string stands for standard input, which is where the
    // commands that need a password read it. The default options pair the minimum hashing
    // parameters with an empty serve callback.
    CliRun run(std::vector<std::string> args, const std::string& input = "",
               Cli::Options options = {PasswordHasher::minimum(), {}}) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        Cli cli(in, out, err, std::move(options));
        const int code = cli.run(args);
        return {code, out.str(), err.str()};
    }

    // Reads the hash straight from storage, as no command prints it. The retailer must exist,
    // because the lookup result is dereferenced unchecked. The string is copied out before the
    // temporary storage is destroyed at the end of the statement.
    std::string storedHash(const std::string& id) {
        test::ManualClock clock;
        return openStorage(db, clock)->findRetailer(id)->passwordHash;
    }

    // The order of these three members matters: the database is built from the folder, and db from
    // the database. Destruction runs the other way, so the database object goes before the folder
    // it was built in.
    dd::test::TempFolder dir;
    test::TestDatabase database{dir};
    std::string db = database.db();
};

TEST_F(CliTest, ManagesAgentsRetailersAndBalances) {
    EXPECT_EQ(run({"retailer", "show", "--db", db, "--id", "1001"}).out,
              "id: 1001\nagent: A1\nactive: yes\nbalance: 500\n");

    // Credits add to the balance and negative points take away from it: 500 + 250 = 750, and then
    // 750 - 750 = 0. Landing exactly on zero is allowed; only going below it is refused, as the
    // -501 case further down shows.
    const CliRun credit = run({"retailer", "credit", "--db", db, "--id", "1001", "--points", "250",
                               "--reason", "top-up"});
    EXPECT_EQ(credit.code, Cli::kOk);
    EXPECT_EQ(credit.out, "retailer 1001 balance: 750\n");
    EXPECT_EQ(run({"retailer", "credit", "--db", db, "--id", "1001", "--points", "-750"}).out,
              "retailer 1001 balance: 0\n");

    EXPECT_EQ(run({"retailer", "disable", "--db", db, "--id", "1001"}).code, Cli::kOk);
    EXPECT_NE(run({"retailer", "show", "--db", db, "--id", "1001"}).out.find("active: no"),
              std::string::npos);
    EXPECT_EQ(run({"retailer", "enable", "--db", db, "--id", "1001"}).code, Cli::kOk);
}

TEST_F(CliTest, PasswordsComeFromStandardInputAndAreStoredOnlyHashed) {
    EXPECT_TRUE(PasswordHasher::verify(storedHash("1001"), "first pass"));
    // The line ending, here a carriage return and a newline, is not part of the password, while
    // the ampersand, the equals sign and the inner space are kept. The check below therefore
    // verifies against the text without its last two characters.
    const CliRun changed =
        run({"retailer", "password", "--db", db, "--id", "1001"}, "n3w&p=w d\r\n");
    EXPECT_EQ(changed.code, Cli::kOk);
    const std::string hash = storedHash("1001");
    EXPECT_TRUE(PasswordHasher::verify(hash, "n3w&p=w d"));
    // The new password replaces the old one rather than being accepted beside it.
    EXPECT_FALSE(PasswordHasher::verify(hash, "first pass"));
    EXPECT_EQ(changed.out.find("n3w"), std::string::npos);

    // Neither the hash nor the plain password may leak: the first is looked for by its "$argon2"
    // prefix in what show prints, the second by its opening letters in the raw tables.
    const CliRun shown = run({"retailer", "show", "--db", db, "--id", "1001"});
    EXPECT_EQ(shown.out.find("$argon2"), std::string::npos);
    EXPECT_EQ(dumpDatabase(db).find("n3w"), std::string::npos);
}

TEST_F(CliTest, IdsAreTakenExactlyAsGiven) {
    // Adding succeeds although 1001 exists, which proves that the surrounding spaces are not
    // trimmed and that the two ids name different retailers. The expected output has two spaces
    // after "id:", one from the format and one from the id itself. With no --balance given, the
    // new retailer starts at 0.
    ASSERT_EQ(run({"retailer", "add", "--db", db, "--id", " 1001 ", "--agent", "A1"}, "pw\n").code,
              Cli::kOk);
    EXPECT_EQ(run({"retailer", "show", "--db", db, "--id", " 1001 "}).out,
              "id:  1001 \nagent: A1\nactive: yes\nbalance: 0\n");
}

TEST_F(CliTest, HelpPrintsTheUsageUnderEachUsualSpelling) {
    for (const char* spelling : {"help", "--help", "-h"}) {
        const CliRun help = run({spelling});
        EXPECT_EQ(help.code, Cli::kOk) << spelling;
        EXPECT_NE(help.out.find("drawdesk-backoffice serve"), std::string::npos) << spelling;
        EXPECT_EQ(help.err, "") << spelling;
    }
}

TEST_F(CliTest, BadInputIsRefusedAndChangesNothing) {
    // One refused command: its arguments, its standard input, the exit code due, and a piece of
    // text that standard error must contain.
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int code;
        const char* says;
    };
    // An id of 65 characters is refused as too long; the digits themselves are harmless, as 1001
    // shows, so the length alone is what the case tests.
    const std::string longId(65, '7');
    // Two separate certificate and key pairs. Each loads on its own, so joining the certificate of
    // one to the key of the other reaches the mismatch check instead of failing earlier.
    const auto ours = dd::test::TestCertificates::make(dir.path(), "ours");
    const auto other = dd::test::TestCertificates::make(dir.path(), "other");
    // kUsage marks a command that is malformed in itself, such as a missing option or a bad
    // number; kRefused marks a well-formed one that the accounts, files or network turn down. Near
    // misses fix the borders: taking 501 from 500 would leave -1, the twenty-digit balance does
    // not fit 64 bits, and "1001 " with a trailing space is not 1001. For the password only the
    // first line counts, so an empty first line is refused even when a second one follows.
    const Case cases[] = {
        {{}, "", Cli::kUsage, "no command"},
        {{"frobnicate", "now"}, "", Cli::kUsage, "unknown command"},
        {{"frobnicate"}, "", Cli::kUsage, "unknown command 'frobnicate'"},
        {{"--db", db}, "", Cli::kUsage, "unknown command '--db'"},
        {{"retailer"}, "", Cli::kUsage, "subcommand"},
        {{"retailer", "add", "--db", db, "--id", "2002"}, "pw\n", Cli::kUsage, "--agent"},
        {{"retailer", "add", "--db", db, "--agent", "A1"}, "pw\n", Cli::kUsage, "--id"},
        {{"retailer", "add", "--id", "2002", "--agent", "A1"}, "pw\n", Cli::kUsage, "--db"},
        {{"retailer", "add", "--db", db, "--id", "2002", "--agent", "B9"},
         "pw\n",
         Cli::kRefused,
         "agent add"},
        {{"retailer", "add", "--db", db, "--id", "1001", "--agent", "A1"},
         "pw\n",
         Cli::kRefused,
         "already exists"},
        {{"retailer", "add", "--db", db, "--id", "2002", "--agent", "A1"},
         "",
         Cli::kUsage,
         "password"},
        {{"retailer", "add", "--db", db, "--id", "2002", "--agent", "A1"},
         "\nsecond\n",
         Cli::kUsage,
         "password"},
        {{"retailer", "add", "--db", db, "--id", "2002", "--agent", "A1", "--balance", "-5"},
         "pw\n",
         Cli::kUsage,
         "--balance"},
        {{"retailer", "add", "--db", db, "--id", "2002", "--agent", "A1", "--balance", "12abc"},
         "pw\n",
         Cli::kUsage,
         "--balance"},
        {{"retailer", "add", "--db", db, "--id", "2002", "--agent", "A1", "--balance", "1.5"},
         "pw\n",
         Cli::kUsage,
         "--balance"},
        {{"retailer", "add", "--db", db, "--id", "2002", "--agent", "A1", "--balance",
          "99999999999999999999"},
         "pw\n",
         Cli::kUsage,
         "--balance"},
        {{"retailer", "add", "--db", db, "--id", "", "--agent", "A1"},
         "pw\n",
         Cli::kUsage,
         "invalid id"},
        {{"retailer", "add", "--db", db, "--id", longId, "--agent", "A1"},
         "pw\n",
         Cli::kUsage,
         "invalid id"},
        {{"retailer", "add", "--db", db, "--id", "20\t02", "--agent", "A1"},
         "pw\n",
         Cli::kUsage,
         "invalid id"},
        {{"retailer", "add", "--db", db, "--id", "2002", "--agent", "A1", "--colour", "red"},
         "pw\n",
         Cli::kUsage,
         "unknown option --colour"},
        {{"retailer", "add", "--db", db, "--id", "2002", "--id", "2003", "--agent", "A1"},
         "pw\n",
         Cli::kUsage,
         "twice"},
        {{"retailer", "add", "--db", db, "--agent", "A1", "--id"},
         "pw\n",
         Cli::kUsage,
         "needs a value"},
        {{"retailer", "add", "--db", db, "2002"}, "pw\n", Cli::kUsage, "unexpected argument"},
        {{"agent", "add", "--db", db, "--id", "A1"}, "", Cli::kRefused, "already exists"},
        {{"retailer", "credit", "--db", db, "--id", "1001", "--points", "0"},
         "",
         Cli::kUsage,
         "--points"},
        {{"retailer", "credit", "--db", db, "--id", "1001", "--points", "-501"},
         "",
         Cli::kRefused,
         "below zero"},
        {{"retailer", "credit", "--db", db, "--id", "1001"}, "", Cli::kUsage, "--points"},
        {{"retailer", "credit", "--db", db, "--id", "1001", "--points", "5", "--reason", ""},
         "",
         Cli::kUsage,
         "--reason"},
        {{"retailer", "credit", "--db", db, "--id", "9999", "--points", "5"},
         "",
         Cli::kRefused,
         "unknown retailer"},
        {{"retailer", "password", "--db", db, "--id", "9999"},
         "pw\n",
         Cli::kRefused,
         "unknown retailer"},
        {{"retailer", "password", "--db", db, "--id", "1001"}, "", Cli::kUsage, "password"},
        {{"retailer", "show", "--db", db, "--id", "1001 "}, "", Cli::kRefused, "unknown retailer"},
        {{"retailer", "disable", "--db", db, "--id", "9999"},
         "",
         Cli::kRefused,
         "unknown retailer"},
        {{"serve", "--db", db}, "", Cli::kUsage, "--port"},
        {{"serve", "--port", "0"}, "", Cli::kUsage, "--db"},
        {{"serve", "--port", "70000", "--db", db}, "", Cli::kUsage, "--port"},
        {{"serve", "--port", "-1", "--db", db}, "", Cli::kUsage, "--port"},
        {{"serve", "--port", "0", "--db", db, "--threads", "0"}, "", Cli::kUsage, "--threads"},
        {{"serve", "--port", "0", "--db", db, "--session-hours", "-1"},
         "",
         Cli::kUsage,
         "--session-hours"},
        {{"serve", "--port", "0", "--db", db, "--app-version", ""},
         "",
         Cli::kUsage,
         "--app-version"},
        {{"serve", "--port", "0", "--db", db, "--bind", "not-an-address"},
         "",
         Cli::kRefused,
         "cannot listen"},
        {{"serve", "--port", "0", "--db", db, "--tls-cert", ours.certificate.string()},
         "",
         Cli::kUsage,
         "--tls-key"},
        {{"serve", "--port", "0", "--db", db, "--tls-cert", dir.file("none.pem"), "--tls-key",
          ours.key.string()},
         "",
         Cli::kRefused,
         "cannot load the TLS certificate"},
        {{"serve", "--port", "0", "--db", db, "--tls-cert", ours.certificate.string(), "--tls-key",
          dir.file("none.key")},
         "",
         Cli::kRefused,
         "cannot load the TLS key"},
        {{"serve", "--port", "0", "--db", db, "--tls-cert", ours.certificate.string(), "--tls-key",
          other.key.string()},
         "",
         Cli::kRefused,
         "key values mismatch"},
        {{"serve", "--port", "0", "--db", db, "--clock-file", ""}, "", Cli::kUsage, "--clock-file"},
        {{"serve", "--port", "0", "--db", db, "--clock-file", dir.file("notes.txt")},
         "",
         Cli::kRefused,
         "not a clock file"},
    };
    // A mistyped clock file never becomes a clock.
    std::ofstream(dir.file("notes.txt")) << "not a clock\n";
    // Taken once, after the fixture's accounts exist and before the first case runs. Every case is
    // compared with this same snapshot, so a command that did change something also fails the
    // cases after it; look at the first failure.
    const std::string before = dumpDatabase(db);
    for (const auto& c : cases) {
        std::string joined;
        // The brackets make empty arguments and stray spaces visible in the failure message, where
        // a plain join would hide them.
        for (const auto& arg : c.args) joined += "[" + arg + "]";
        SCOPED_TRACE(joined);
        const CliRun result = run(c.args, c.input);
        EXPECT_EQ(result.code, c.code);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(dumpDatabase(db), before);
    }
    // Refusing the file is not enough: its content must also survive, as a server that took the
    // path for a new clock would have overwritten it.
    std::ifstream notes(dir.file("notes.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "not a clock\n");
}

TEST_F(CliTest, CommissionRatesAreSetPerRetailerAndTicketReasonsAreReserved) {
    // A percentage as typed, the exit code due, and the rate expected in storage. The stored value
    // is given in basis points, hundredths of a percent, and means nothing for the refused cases.
    struct Case {
        const char* percent;
        int code;
        std::int64_t stored;
    };
    // The accepted range is 0 to 100 with at most two decimals, so that every rate is a whole
    // number of basis points: 12.34 becomes 1234 and 100 becomes 10000. 100.01 is just over the
    // limit, 1.234 would need a fraction of a basis point, and "5." lacks the digits its point
    // announces.
    const Case cases[] = {
        {"5", Cli::kOk, 500},      {"2.5", Cli::kOk, 250}, {"12.34", Cli::kOk, 1234},
        {"100", Cli::kOk, 10000},  {"0", Cli::kOk, 0},     {"100.01", Cli::kUsage, 0},
        {"1.234", Cli::kUsage, 0}, {"-1", Cli::kUsage, 0}, {"5.", Cli::kUsage, 0},
        {"five", Cli::kUsage, 0},  {"", Cli::kUsage, 0},
    };
    test::ManualClock clock;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        const auto result =
            run({"retailer", "commission", "--db", db, "--id", "1001", "--percent", c.percent});
        EXPECT_EQ(result.code, c.code);
        // A refused rate leaves the one from the last accepted case in place, so there is no value
        // of its own to compare.
        if (c.code != Cli::kOk) continue;
        EXPECT_EQ(openStorage(db, clock)->accounts().commissionBasisPoints("1001"), c.stored);
    }
    // The percentage is valid here, so the refusal can only come from the unknown retailer.
    EXPECT_EQ(run({"retailer", "commission", "--db", db, "--id", "9", "--percent", "5"}).code,
              Cli::kRefused);
    // These wordings are kept from hand-made credits, so that a ledger entry naming a ticket
    // cannot be produced by an operator. The credit itself is otherwise valid, and the dump shows
    // that no points moved.
    for (const char* reason : {"stake ticket 1", "refund ticket 1", "win ticket 1"}) {
        SCOPED_TRACE(reason);
        const auto before = dumpDatabase(db);
        EXPECT_EQ(run({"retailer", "credit", "--db", db, "--id", "1001", "--points", "5",
                       "--reason", reason})
                      .code,
                  Cli::kUsage);
        EXPECT_EQ(dumpDatabase(db), before);
    }
}

TEST_F(CliTest, TheShiftReportPrintsTheRetailersTicketsOfTheRange) {
    // Both dates are the same, which is a valid range of one day. The retailer has sold nothing,
    // and that gives an empty JSON array with a success code rather than an error.
    const auto shown = run({"report", "shift", "--db", db, "--id", "1001", "--from", "2026-12-23",
                            "--to", "2026-12-23", "--json"});
    EXPECT_EQ(shown.code, Cli::kOk) << shown.err;
    EXPECT_EQ(shown.out, "[]\n");
    // In turn: a range that ends before it starts, a day that February does not have, and a date
    // in the wrong order of parts paired with an empty one. All are usage errors, found in the
    // arguments themselves.
    for (const auto& dates : std::vector<std::pair<std::string, std::string>>{
             {"2026-12-24", "2026-12-23"}, {"2026-02-30", "2026-03-01"}, {"23-12-2026", ""}}) {
        SCOPED_TRACE(dates.first);
        EXPECT_EQ(run({"report", "shift", "--db", db, "--id", "1001", "--from", dates.first, "--to",
                       dates.second, "--json"})
                      .code,
                  Cli::kUsage);
    }
    EXPECT_EQ(run({"report", "shift", "--db", db, "--id", "9", "--from", "2026-12-23", "--to",
                   "2026-12-23", "--json"})
                  .code,
              Cli::kRefused);
}

TEST_F(CliTest, CommandsOnAMissingDatabaseDoNotCreateIt) {
    const std::string missing = dir.file("missing.db");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"retailer", "show", "--db", missing, "--id", "1001"},
          std::vector<std::string>{"retailer", "credit", "--db", missing, "--id", "1001",
                                   "--points", "5"},
          std::vector<std::string>{"retailer", "add", "--db", missing, "--id", "1", "--agent",
                                   "A1"}}) {
        SCOPED_TRACE(args[1]);
        // Each command gets a password line, so that retailer add cannot fail for want of one and
        // the missing database is left as the cause.
        const CliRun result = run(args, "pw\n");
        EXPECT_EQ(result.code, Cli::kRefused);
        EXPECT_NE(result.err.find("does not exist"), std::string::npos) << result.err;
        // Opening a SQLite path in the usual way creates the file, so a refusal alone would not
        // show that a mistyped path leaves nothing behind.
        EXPECT_FALSE(std::filesystem::exists(missing));
    }
}

// A command that finds an older schema says on standard error, where the operator looks, that
// it is upgrading it and when it has; the next one, finding it up to date, says nothing.
TEST_F(CliTest, UpgradingTheSchemaIsToldOnStandardError) {
    // The fixture's database is already up to date, so this test needs a second one, in a folder
    // of its own, that it can leave behind by a version.
    dd::test::TempFolder olderDir;
    test::TestDatabase older{olderDir};
    // Each backend has its own schema and version count, so the latest version is asked of the one
    // in use. Stopping one short leaves a single step to apply: with a latest version of 7 the
    // notice would read from 6 to 7.
    const std::int64_t latest = (older.postgres() ? pgSchema() : sqliteSchema()).latestVersion();
    older.migrateThrough(latest - 1);

    const CliRun upgraded = run({"agent", "add", "--db", older.db(), "--id", "A1"});
    EXPECT_EQ(upgraded.code, Cli::kOk);
    EXPECT_EQ(upgraded.out, "agent added: A1\n");
    // regex_match must cover the whole text, so any extra line on standard error fails the test.
    // Only the duration varies from run to run and is matched loosely.
    EXPECT_TRUE(std::regex_match(
        upgraded.err, std::regex("notice: upgrading the database from schema version " +
                                 std::to_string(latest - 1) + " to " + std::to_string(latest) +
                                 "\nnotice: database upgraded to schema version " +
                                 std::to_string(latest) + " in [0-9.]+ s\n")))
        << upgraded.err;

    const CliRun next =
        run({"retailer", "add", "--db", older.db(), "--id", "1001", "--agent", "A1"}, "pw\n");
    EXPECT_EQ(next.code, Cli::kOk);
    EXPECT_EQ(next.err, "");
}

TEST(CliServeTest, DemoCreatesOneRetailerWithAFreshPasswordOnce) {
    dd::test::TempFolder dir;
    const std::string db = dir.file("demo.db");
    std::string signInBody;
    // Runs the server once with --demo on the same database file. The caller's stream is passed in
    // because the callback has to read what was printed while the run is still going on.
    auto serveOnce = [&](std::ostringstream& out) {
        std::istringstream in;
        std::ostringstream err;
        Cli::Options options{
            PasswordHasher::minimum(), [&](BackOffice& backOffice) {
                const std::string printed = out.str();
                std::smatch match;
                // The second run prints no password, so the callback leaves early there and
                // signInBody keeps the reply from the first run.
                if (!std::regex_search(printed, match, std::regex("password: (\\S+)\n"))) {
                    return;
                }
                // Port 0 was asked for, so the real port is known only to the running server and
                // has to be taken from it.
                test::TestHttpClient client(backOffice.port());
                signInBody =
                    client.get(test::TestHttpClient::signInTarget("card16", "1001", match[1].str()))
                        .body;
            }};
        Cli cli(in, out, err, options);
        const std::vector<std::string> args = {"serve", "--port", "0", "--db", db, "--demo"};
        return cli.run(args);
    };

    std::ostringstream first;
    ASSERT_EQ(serveOnce(first), Cli::kOk);
    // The demo line comes first, then the listening line. Requiring the port to begin with a digit
    // from 1 to 9 shows that the port actually bound is printed, not the 0 that was asked for.
    EXPECT_TRUE(
        std::regex_search(first.str(), std::regex("^demo retailer: 1001 password: [A-Za-z0-9]{12}\n"
                                                  "listening on 127\\.0\\.0\\.1:[1-9][0-9]*\n")))
        << first.str();
    // The sign-in used the password cut from the output, so a true status proves that the printed
    // password is the one stored.
    const auto reply = nlohmann::json::parse(signInBody);
    EXPECT_EQ(reply["LoginClient_Result"][0]["Status"], true);
    EXPECT_EQ(reply["LoginClient_Result"][0]["BALANCE_POINTS"], 10000);

    std::ostringstream second;
    ASSERT_EQ(serveOnce(second), Cli::kOk);
    // On a database that already has the demo retailer, no new password is made or shown, and the
    // count below confirms that no second retailer was added.
    EXPECT_NE(second.str().find("demo retailer: 1001 exists already"), std::string::npos);
    EXPECT_EQ(second.str().find("password: "), std::string::npos);
    test::ManualClock clock;
    EXPECT_EQ(openStorage(db, clock)->retailerCount(), 1);
}

// The server's draws follow a clock file that only the test moves: each draw closes once the
// file's time has passed its end, with nobody calling.
TEST(CliServeTest, AClockFileDrivesTheDrawsAndTheServerSaysSo) {
    using namespace std::chrono;
    dd::test::TempFolder dir;
    const std::string db = dir.file("clock.db");
    // Half a minute past nine, so with draws of 60 seconds the first one closes 30 seconds later,
    // at 9:01:00.
    const auto start = sys_days{2026y / December / 24} + 9h + 30s;
    std::string error;
    const auto clock = ClockFile::open(dir / "clock", start, error);
    ASSERT_TRUE(clock) << error;
    std::vector<std::int64_t> closed;
    std::ostringstream out;
    Cli::Options options{
        PasswordHasher::minimum(), [&](BackOffice& backOffice) {
            // The first draw, opened at the file's time (9:01:00 closes); from here on only the
            // scheduler closes draws.
            backOffice.engine().openDraw("card16");
            test::ManualClock unused;
            // A second connection, used just to read the results that the server writes; the clock
            // it demands plays no part in that.
            const auto storage = openStorage(db, unused);
            // The first jump leads from 9:00:30 to 9:01:40, past the close at 9:01:00; the second
            // leads to 9:02:50, past the next close at 9:02:00. Each jump thus passes one close.
            for (const auto jump : {70s, 70s}) {
                clock->advance(jump);
                // Fixed before the polling starts, because closed is emptied and refilled on each
                // pass and its size cannot serve as the baseline.
                const std::size_t expected = closed.size() + 1;
                // The scheduler works in real time on its own, so the result is polled for: at
                // most 500 waits of 10 ms, about five seconds. If the draw never closes, the loop
                // ends and the comparison after the run fails.
                for (int i = 0; i < 500 && closed.size() < expected; ++i) {
                    std::this_thread::sleep_for(10ms);
                    closed.clear();
                    for (const auto& draw : storage->draws().recentResults("card16", 10)) {
                        closed.push_back(draw.closes);
                    }
                }
            }
        }};
    std::istringstream in;
    std::ostringstream err;
    Cli cli(in, out, err, options);
    const std::vector<std::string> args = {
        "serve",         "--port",         "0",  "--db",         db,
        "--always-open", "--draw-seconds", "60", "--clock-file", (dir / "clock").string()};
    ASSERT_EQ(cli.run(args), Cli::kOk) << err.str();
    const auto at = [](sys_seconds t) { return t.time_since_epoch().count(); };
    // Results come newest first: 9:02:00 is 90 seconds after the start and 9:01:00 is 30.
    EXPECT_EQ(closed, (std::vector<std::int64_t>{at(floor<seconds>(start) + 90s),
                                                 at(floor<seconds>(start) + 30s)}));
    EXPECT_NE(out.str().find("simulated clock: the time is read from " + (dir / "clock").string() +
                             " (tests only)"),
              std::string::npos)
        << out.str();
}

}  // namespace
}  // namespace dd::backoffice
