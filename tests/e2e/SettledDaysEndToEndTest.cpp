#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <thread>

#include "EndToEndFixture.h"
#include "SettledDays.h"
#include "support/CupsSpooler.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

constexpr int kSets = 20;
const char* const kSetNames = "ABCDEFGHIJKLMNOPQRST";

// The Vorla values of a draw: a fixed pattern, with the winning numbers set where the tickets
// below need them.
std::vector<int> drawn(int pattern, std::vector<std::pair<int, int>> wins = {}) {
    std::vector<int> values;
    for (int set = 0; set < kSets; ++set) values.push_back((set * 5 + pattern * 11 + 3) % 100);
    for (const auto& [set, value] : wins) values[static_cast<std::size_t>(set)] = value;
    return values;
}

// A result piece as the results server writes it: set name, two-digit set index, two digits.
std::string piece(int set, int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%c%02d%02d", kSetNames[set], set, value);
    return text;
}

// One line of a document as printed: its indent in spaces of its font, and its words.
struct PrintedLine {
    int indent = 0;
    std::string text;
    bool operator==(const PrintedLine&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PrintedLine& line) {
    return out << "(" << line.indent << ") " << line.text;
}

std::string dashes(int count) {
    return std::string(static_cast<std::size_t>(count), '-');
}

// The terminal's reports and results history over settled days, against the real back office
// on loopback. Two days ago 1001 (5 % commission) opened with 1000 points and sold two Vorla
// tickets on the 10:00 draw, one of which won 900 and was claimed; yesterday had three draws
// (09:00, 13:05, 18:30) with a ticket on each, the 13:05 one winning 360; today nothing yet.
class SettledDaysEndToEndTest : public test::EndToEndFixture {
  protected:
    SettledDaysEndToEndTest() {
        simulatedTime = true;
        // As installed: a data folder the terminal cannot write (it lies below a plain file).
        std::ofstream(folder.path() / "installed") << "x";
        terminalSettings = {"--set",
                            "folders.data=" + (folder.path() / "installed" / "data").string()};
    }

    void SetUp() override {
        {
            test::SettledDays days(db());
            today_ = days.day(0);
            twoDaysAgo_ = days.day(2);
            yesterday_ = days.day(1);
            days.moveTo(days.at(2, 9, 0));
            ASSERT_NO_FATAL_FAILURE(days.retailer("1001", "pw1001", 1000, 5));

            const std::int64_t ten = days.at(2, 10, 0);
            const std::int64_t first = days.vorlaDraw(ten);
            const auto won = days.sell("1001", first, ten, "0010", 5);  // A10: 10 points
            days.sell("1001", first, ten, "0111", 3);                   // B11: 6 points
            ASSERT_NO_FATAL_FAILURE(days.draw(first, ten, drawn(3, {{0, 10}})));
            ASSERT_EQ(days.claim("1001", won, ten + 300), 900);

            const std::int64_t times[] = {days.at(1, 9, 0), days.at(1, 13, 5), days.at(1, 18, 30)};
            const char* const numbers[] = {"0207", "0320", "0433"};
            const int units[] = {10, 2, 24};  // 20, 4 and 48 points
            std::vector<test::SettledDays::Ticket> sold;
            for (int d = 0; d < 3; ++d) {
                const std::int64_t draw = days.vorlaDraw(times[d]);
                sold.push_back(days.sell("1001", draw, times[d], numbers[d], units[d]));
                yesterdayDraws_.push_back(d == 1 ? drawn(d, {{3, 20}}) : drawn(d));
                ASSERT_NO_FATAL_FAILURE(days.draw(draw, times[d], yesterdayDraws_.back()));
            }
            ASSERT_EQ(days.claim("1001", sold[1], times[1] + 300), 360);
        }
        startBackOffice({"--always-open"});
    }

    // Choices of a day, month and year drop-down (named PREFIX + day + SUFFIX, ...) for
    // `date`. The year options are the terminal's current year and the two before it.
    std::string choose(const std::string& prefix, const test::SettledDays::Day& date,
                       const std::string& suffix = "") const {
        const auto line = [&](const char* name, int index) {
            return "choose " + prefix + name + suffix + " " + std::to_string(index) + "\n";
        };
        return line("month", date.month - 1) + line("day", date.day - 1) +
               line("year", date.year - (yearNow_ - 2));
    }
    // Runs a script; the dates it chooses are fixed, but the year options follow the
    // terminal's clock, so when the year turned while it ran (the suite also runs at 23:59)
    // it runs once more.
    int onNewYearAgain(const std::function<std::string()>& script) {
        yearNow_ = test::SettledDays::currentDay().year;
        const int code = terminal(script());
        if (code == 0 || test::SettledDays::currentDay().year == yearNow_) return code;
        yearNow_ = test::SettledDays::currentDay().year;
        return terminal(script());
    }
    static std::string home() { return signInToHome("1001", "pw1001"); }
    static std::string date(const test::SettledDays::Day& day, const char* form) {
        char text[16];
        if (std::string(form) == "caption") {
            std::snprintf(text, sizeof text, "%d-%02d-20%02d", day.day, day.month, day.year % 100);
        } else {
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
        }
        return text;
    }

    // The report document's lines as pdftotext places them: the indent read from where the
    // first word starts (left margin 10 points, a space of the 8-point bold face 2.224 points).
    std::vector<PrintedLine> printedLines(const fs::path& document) {
        test::ChildProcess run({"/usr/bin/pdftotext", "-bbox", document.string(), "-"});
        run.waitFor(kCliTime);
        const std::string page = run.output();
        static const std::regex word(
            R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
        std::vector<PrintedLine> lines;
        double lineTop = -1;
        for (auto it = std::sregex_iterator(page.begin(), page.end(), word);
             it != std::sregex_iterator(); ++it) {
            const double x = std::stod((*it)[1]);
            const double y = std::stod((*it)[2]);
            if (lines.empty() || std::abs(y - lineTop) > 1) {
                lines.push_back({static_cast<int>(std::lround((x - 10) / 2.224)), (*it)[3]});
                lineTop = y;
            } else {
                lines.back().text += " " + (*it)[3].str();
            }
        }
        return lines;
    }
    // The header every report document starts with; the print date's line is left out.
    std::vector<PrintedLine> header(const char* title, int firstRule) const {
        return {{84, "Football Game"},
                {firstRule, dashes(69)},
                {84, title},
                {84, dashes(69)},
                {84, "From Date :" + date(twoDaysAgo_, "caption")},
                {84, "To Date : " + date(today_, "caption")},
                {84, "Retailer ID: 1001"}};
    }
    static std::vector<PrintedLine> withoutPrintDate(std::vector<PrintedLine> lines) {
        std::erase_if(
            lines, [](const PrintedLine& line) { return line.text.rfind("Print Date: ", 0) == 0; });
        return lines;
    }

    fs::path document() const { return privateFolder() / "Ticket.pdf"; }

    // The day the records were written on, and two and one before it.
    test::SettledDays::Day today_;
    test::SettledDays::Day twoDaysAgo_;
    test::SettledDays::Day yesterday_;
    std::vector<std::vector<int>> yesterdayDraws_;
    int yearNow_ = 0;
};

TEST_F(SettledDaysEndToEndTest, TheCashSummaryOfTheRangeShowsEachDaysSalesAndWinsAndPrintsThem) {
    if (!test::CupsSpooler::installed()) GTEST_SKIP() << "cupsd is not installed (cups)";
    // A real CUPS scheduler of the test's own, its one raw queue the default.
    test::CupsSpooler spooler(folder.path() / "cups");
    ASSERT_TRUE(spooler.ready()) << spooler.log();
    ASSERT_EQ(spooler.addQueue("counter"), 0) << spooler.said;
    ASSERT_EQ(spooler.admin({"-d", "counter"}), 0) << spooler.said;
    terminalSettings.insert(terminalSettings.end(), {"--set", "print.server=" + spooler.socket()});
    ASSERT_EQ(onNewYearAgain([&] {
                  const std::string rows = "expect result_tab/claimPanelone/";
                  return home() + "click reports\nwait 1\nexpect-screen Reports\n" +
                         choose("dates/", twoDaysAgo_) + choose("dates/", today_, "Two") +
                         "click resultPanel\nwait 1\n" +
                         "expect result_tab/claimPanelone rows 2\n" + rows + "0/Ticket text " +
                         date(twoDaysAgo_, "iso") + "\n" + rows + "0/qty text 2\n" + rows +
                         "0/points text 900\n" + rows + "0/status text 0.80\n" + rows +
                         "0/drawpoints text -884.80\n" + rows + "1/Ticket text " +
                         date(yesterday_, "iso") + "\n" + rows + "1/qty text 3\n" + rows +
                         "1/points text 360\n" + rows + "1/status text 3.60\n" + rows +
                         "1/drawpoints text -291.60\n"
                         "expect chart rows 2\nexpect chart/0/sales text 16\n"
                         "expect chart/0/winnings text 900\nexpect chart/1/sales text 72\n"
                         "click PrintFiles\nwait 1\n";
              }),
              0)
        << said;
    std::vector<PrintedLine> expected = header("Cash Summary", 85);
    const auto day = [&](const test::SettledDays::Day& date, const char* sale, const char* win,
                         const char* net, const char* commission) {
        expected.insert(expected.end(),
                        {{85, dashes(74)},
                         {84, "Date : " + SettledDaysEndToEndTest::date(date, "iso")},
                         {84, std::string("Sale: ") + sale},
                         {84, std::string("Winning: ") + win},
                         {84, std::string("Net Points: ") + net},
                         {84, std::string("Commision: ") + commission}});
    };
    day(twoDaysAgo_, "16.00", "900.00", "-884.80", "0.80");
    day(yesterday_, "72.00", "360.00", "-291.60", "3.60");
    expected.insert(expected.end(), {{76, dashes(59)},
                                     {84, "Total Sale: 88"},
                                     {84, "Total Winning: 1260"},
                                     {84, "Total Commision: 4.4"},
                                     {84, "Total At Counter: -1176.4"}});
    // What the spooler took is the document as written; the job is queued after the print
    // command has started, so the test waits for it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (spooler.spooled().empty() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const auto spooled = spooler.spooled();
    ASSERT_EQ(spooled.size(), 1u) << said << spooler.log();
    std::ifstream written(document(), std::ios::binary), taken(spooled[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(taken), {}),
              std::string(std::istreambuf_iterator<char>(written), {}));
    EXPECT_EQ(withoutPrintDate(printedLines(spooled[0])), expected);
}

TEST_F(SettledDaysEndToEndTest,
       TheLedgerOfTheRangeRunsItsNetToPayAndItsDocumentEndsOnTheLastRowsTotal) {
    ASSERT_EQ(onNewYearAgain([&] {
                  const std::string rows = "expect claimTab/claimPanelTwo/";
                  return home() + "click reports\nwait 1\nclick claimtPanel\n" +
                         choose("dates/", twoDaysAgo_) + choose("dates/", today_, "Two") +
                         "click ledger\nwait 1\n" + "expect claimTab/claimPanelTwo rows 2\n" +
                         rows + "0/status text 16.00\n" + rows + "0/qty text 1000.00\n" + rows +
                         "0/points text 0.80\n" + rows + "0/drawpoints text 900.00\n" + rows +
                         "0/DrawDate text 0.80\n" + rows + "0/drawtime text -884.80\n" + rows +
                         "0/amount text -885\n" + rows + "1/status text 72.00\n" + rows +
                         "1/qty text 0.00\n" + rows + "1/drawpoints text 360.00\n" + rows +
                         "1/drawtime text -291.60\n" + rows + "1/amount text -1176\n";
              }),
              0)
        << said;
    std::vector<PrintedLine> expected = header("Summarized Ledger", 84);
    const auto day = [&](const test::SettledDays::Day& date, const char* purchase, const char* win,
                         const char* net) {
        expected.insert(expected.end(),
                        {{82, dashes(74)},
                         {84, "Date : " + SettledDaysEndToEndTest::date(date, "iso")},
                         {84, std::string("Purchase Points: ") + purchase},
                         {84, std::string("Winning: ") + win},
                         {84, std::string("Net Points: ") + net}});
    };
    day(twoDaysAgo_, "1000.00", "900.00", "-884.80");
    day(yesterday_, "0.00", "360.00", "-1176.40");
    expected.insert(expected.end(), {{84, dashes(59)},
                                     {84, "Total Purchase Points : 1000"},
                                     {84, "Total Winning : 1260"},
                                     {84, "Total Net Points : -1176.4"},
                                     {85, dashes(59)}});
    EXPECT_EQ(withoutPrintDate(printedLines(document())), expected);
}

TEST_F(SettledDaysEndToEndTest, TheResultsHistoryShowsYesterdaysDrawsOnTheBoardAndByPosition) {
    ASSERT_EQ(
        onNewYearAgain([&] {
            std::string script = home() +
                                 "click accountPanel\nwait 1\n"
                                 "click menuPanel/ResultsHistory\nwait 1\n"
                                 "expect-screen ResultsHistory\n" +
                                 choose("", yesterday_) + "click viewButton\nwait 1\n" +
                                 "expect timeSelect options 09:00 AM|01:05 PM|06:30 PM\n"
                                 "expect currentTime text 09:00 AM\n";
            const auto board = [&](std::size_t d) {
                for (int set = 0; set < kSets; ++set) {
                    script += "expect mainPanel/resultsText/" + std::to_string(set) + " text " +
                              piece(set, yesterdayDraws_[d][static_cast<std::size_t>(set)]) + "\n";
                }
            };
            board(0);
            script += "choose timeSelect 1\n";
            board(1);
            script +=
                "expect mainPanel/resultsText/3 text D0320\n"
                "click positions/3\n"
                "expect indiPanel shown true\nexpect mainPanel shown false\n"
                "expect timeSelect usable false\n"
                "expect indiPanel/indiParent rows 3\n";
            const char* const times[] = {"09:00 AM", "01:05 PM", "06:30 PM"};
            for (std::size_t d = 0; d < 3; ++d) {
                const std::string row = "indiPanel/indiParent/" + std::to_string(d) + "/nums/";
                script += "expect " + row + "0 text   " + times[d] + "\nexpect " + row + "1 text " +
                          piece(3, yesterdayDraws_[d][3]) + "\nexpect " + row + "2 text " +
                          piece(13, yesterdayDraws_[d][13]) + "\nexpect " + row + "3 text \n";
            }
            return script;
        }),
        0)
        << said;
}

}  // namespace
}  // namespace dd
