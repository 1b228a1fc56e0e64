/*
 * Shows the published draws of a chosen date, in a form that depends on hockey_. Opening the panel
 * or changing a date dropdown leads to dateChange, which spawns resultsAPI; its reply goes to
 * otherResultsFunc for Hockey or to resultsFunc otherwise. resultsFunc stores the day twice:
 * resultsData_ feeds the two-column list of indiresultPress, and draws_ feeds the single-draw view
 * of timeChange. Both views take the stored text apart with placePieces, so the blanks and
 * brackets written by resultsFunc are part of the format.
 */
#include "lottery/LotteryResultsPanel.h"

#include <algorithm>
#include <cctype>

#include "platform/Clock.h"
#include "platform/DateTimeFormat.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/TaskScope.h"
#include "server/GameServer.h"

namespace dd {
namespace {

// The names matter: rows are filled later through the paths "nums/0" and "nums/1". Hockey fills
// only the first.
void resultRow(Node& row) {
    Node& nums = row.group("nums");
    nums.label("0");
    nums.label("1");
}

std::string twoDigits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// Splits one draw's text at every ","; pieces whose second character is a digit add their last
// two characters and a space to `pieces`, any other piece becomes `head`. False when a piece is
// too short to be read; what was placed before it stays.
bool placePieces(const std::string& draw, std::string& head, std::string& pieces) {
    // For example "  10:15 AM,A12,B07" gives the head "  10:15 AM" and the pieces "12 07 ".
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        const std::size_t comma = draw.find(',', start);
        std::string piece = draw.substr(start, comma - start);
        // The first piece keeps its leading blanks on purpose. In "  10:15 AM" the second
        // character is a blank, so the time becomes the head; trimmed, its second character would
        // be the digit 0 and it would be taken for a result.
        if (!first) piece.erase(0, piece.find_first_not_of(" \t"));
        if (piece.size() < 2) {
            Log::write("ERROR : unreadable result piece in " + draw);
            return false;
        }
        if (std::isdigit(static_cast<unsigned char>(piece[1]))) {
            pieces += piece.substr(piece.size() - 2) + " ";
        } else {
            head = piece;
        }
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

}  // namespace

LotteryResultsPanel::LotteryResultsPanel(Node& root, GameServer& server, TaskScope& tasks,
                                         const Clock& clock, bool hockey)
    : server_(server),
      tasks_(tasks),
      clock_(clock),
      hockey_(hockey),
      resultPanel_(root.group("resultPanel")),
      gifObj_(root.group("gifObj")),
      animationObj_(root.group("animationObj")),
      mainPanel_(resultPanel_.group("mainPanel")),
      indiPanel_(resultPanel_.group("indiPanel")),
      day_(resultPanel_.dropdown("day")),
      month_(resultPanel_.dropdown(
          "month", {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"})),
      year_(resultPanel_.dropdown("year")),
      label_(resultPanel_.label("label")),
      timesDrop_(mainPanel_.dropdown("timesDrop")),
      timeSelectText_(mainPanel_.label("timeSelectText")),
      timeResultText_(mainPanel_.label("timeResultText")),
      indiParent_(indiPanel_.rows("indiParent", resultRow)),
      indiParentTwo_(indiPanel_.rows("indiParentTwo", resultRow)) {
    root.button("resultsOpen", [this] { resultsOpen(); });
    resultPanel_.setShown(false);
    animationObj_.setShown(false);
    indiPanel_.setShown(false);
    resultPanel_.button("indiresultPress", [this] { indiresultPress(); });
    resultPanel_.button("currentPanel", [this] { currentPanel(); });
    resultPanel_.button("exitResults", [this] { exitResults(); });
    // The day list is fitted to the new month first, so that dateChange reads a day this month
    // offers.
    month_.onChanged = [this] {
        dayAdjust();
        dateChange();
    };
    day_.onChanged = [this] { dateChange(); };
    year_.onChanged = [this] { dateChange(); };
    timesDrop_.onChanged = [this] { timeChange(); };
}

// monthIndex counts from 0: 0 (January) gives 31 days, 1 gives 29 and 3 (April) gives 30.
std::vector<std::string> LotteryResultsPanel::dayOptions(int monthIndex) const {
    // February has 29 options at most, so no chosen date can be one the calendar lacks.
    const bool longMonth =
        std::find(dayContain_.begin(), dayContain_.end(), monthIndex) != dayContain_.end();
    const int days = monthIndex == 1 ? 29 : longMonth ? 31 : 30;
    std::vector<std::string> options;
    for (int d = 1; d <= days; ++d) options.push_back(twoDigits(d));
    return options;
}

void LotteryResultsPanel::dayAdjust() {
    // Holds the chosen day across the new list, cut to its last entry: going from 31 January to
    // April, index 30 becomes 29, which is "30".
    const int kept = day_.index();
    day_.setOptions(dayOptions(month_.index()));
    day_.setIndex(std::min(kept, static_cast<int>(day_.options().size()) - 1));
}

void LotteryResultsPanel::resultsOpen() {
    gifObj_.setShown(false);
    resultPanel_.setShown(true);
    const DateTime today = clock_.localNow();
    std::vector<std::string> years;
    // Offers this year and the two before it as two digits, so 2025 gives "23", "24" and "25"; the
    // last one is then chosen.
    for (int y = today.year - 2; y <= today.year; ++y) years.push_back(twoDigits(y % 100));
    year_.setOptions(years);
    year_.setIndex(static_cast<int>(years.size()) - 1);
    month_.setIndex(today.month - 1);
    // dayOptions reads the month dropdown, so the month must be set before the days are listed.
    day_.setOptions(dayOptions(month_.index()));
    day_.setIndex(today.day - 1);
    if (day_.index() == 0) label_.setText("1");
    dateChange();
}

void LotteryResultsPanel::dateChange() {
    tasks_.spawn(resultsAPI(year_.currentOption(), month_.currentOption(), day_.currentOption()));
}

// The strings are taken by value so that the coroutine owns them while it is suspended.
Task<> LotteryResultsPanel::resultsAPI(std::string year, std::string month, std::string day) {
    const auto reply =
        co_await server_.resultsByDate(std::move(year), std::move(month), std::move(day));
    // With no reply the results already on the panel stay.
    if (!reply) co_return;
    if (hockey_) {
        otherResultsFunc(*reply);
    } else {
        resultsFunc(*reply);
    }
}

void LotteryResultsPanel::otherResultsFunc(const resultsApi& reply) {
    indiParent_.clearRows();
    for (const auto& record : reply.api_result) {
        Node& row = indiParent_.addRow();
        // The first three characters of the result are dropped, and a result of three or fewer
        // shows only its time.
        const std::string number = record.result.size() > 3 ? record.result.substr(3) : "";
        row.find("nums/0")->setText(record.drawtime + std::string(10, ' ') + number);
    }
}

void LotteryResultsPanel::resultsFunc(const resultsApi& reply) {
    results_.clear();
    resultsData_.clear();
    draws_.clear();
    std::vector<std::string> times;
    for (std::size_t i = 0; i < reply.api_result.size(); ++i) {
        const auto& record = reply.api_result[i];
        // Draws alternate between the columns: of five, numbers 0, 2 and 4 go to "result0" and 1
        // and 3 to "result1". The "(" marks where a draw begins when indiresultPress cuts the text
        // apart.
        resultsData_["result" + std::to_string(i % 2)] +=
            "(  " + record.drawtimeFULL + record.result;
        // Pushed together with the time below, so an index in timesDrop_ is also the index in
        // draws_.
        draws_.push_back("  " + record.drawtimeFULL + record.result);
        times.push_back(record.drawtimeFULL);
    }
    timesDrop_.setOptions(std::move(times));
    timesDrop_.setIndex(0);
    // A new day opens in the list view; the main view is still filled below, ready for
    // currentPanel.
    indiresultPress();
    if (reply.api_result.empty()) {
        // Nothing of an earlier day may stay in the main view.
        timeSelectText_.setText("");
        timeResultText_.setText("");
        return;
    }
    timeChange();
}

void LotteryResultsPanel::timeChange() {
    // A negative index turns into a huge unsigned value, so the range check below rejects it too.
    const auto chosen = static_cast<std::size_t>(timesDrop_.index());
    if (chosen >= draws_.size()) return;
    timeSelectText_.setText(timesDrop_.currentOption());
    std::string head;
    std::string pieces;
    placePieces(draws_[chosen], head, pieces);
    timeResultText_.setText(pieces);
}

void LotteryResultsPanel::indiresultPress() {
    indiParent_.clearRows();
    indiParentTwo_.clearRows();
    mainPanel_.setShown(false);
    indiPanel_.setShown(true);
    // The time choice concerns only the main view, so it is locked here and freed by currentPanel.
    timesDrop_.setUsable(false);
    results_.clear();
    for (int k = 0; k < 2; ++k) {
        const auto found = resultsData_.find("result" + std::to_string(k));
        // A day with a single draw has no "result1", and a day without draws has neither key.
        if (found == resultsData_.end()) continue;
        Node& list = k == 0 ? indiParent_ : indiParentTwo_;
        const std::string& text = found->second;
        std::size_t open = text.find('(');
        while (open != std::string::npos) {
            const std::size_t next = text.find('(', open + 1);
            // For "(  a,12(  b,34" the first pass has open 0 and next 7 and takes "  a,12". On the
            // last draw next is npos, and substr stops at the end of the text.
            const std::string draw = text.substr(open + 1, next - open - 1);
            open = next;
            Node& row = list.addRow();
            std::string time;
            std::string pieces;
            const bool readable = placePieces(draw, time, pieces);
            row.find("nums/0")->setText(time);
            row.find("nums/1")->setText(pieces);
            // An unreadable piece ends the whole fill; its row keeps what was read before it.
            if (!readable) return;
        }
    }
}

void LotteryResultsPanel::currentPanel() {
    mainPanel_.setShown(true);
    indiPanel_.setShown(false);
    timesDrop_.setUsable(true);
}

void LotteryResultsPanel::exitResults() {
    resultPanel_.setShown(false);
    gifObj_.setShown(true);
    animationObj_.setShown(false);
}

}  // namespace dd
