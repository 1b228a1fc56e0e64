/*
 * Fetches one day's results and shows them by draw or by position. load turns the reply into one
 * map with two kinds of keys: a draw's time text leads to that draw's joined results, and
 * "result0" to "result9" lead to one position's results across the day. showDraw spreads an entry
 * of the first kind over the board, and indiresultPress turns one of the second kind into rows.
 * Both depend on the separators load leaves in the text, so the three must change together.
 */
#include "shell/resultsIndiApk.h"

#include <algorithm>
#include <cctype>

#include "platform/DateTimeFormat.h"
#include "platform/Runtime.h"
#include "shell/DatePickers.h"
#include "shell/ScreenTable.h"

namespace dd {
namespace {

// The reply is read as runs of ten rows, one run per draw; a row's place in its run is its
// position.
constexpr std::size_t kRowsPerDraw = 10;
// Column 0 takes the draw time, columns 1 to 10 the digits 0 to 9.
constexpr int kPositionColumns = 11;

// Keeps empty pieces: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece. For
// the last piece the count is huge, and substr stops at the end of the text.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at - start));
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

// The cast matters: isdigit is undefined for a negative char other than EOF.
bool digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// "hh:mm tt"; a time the parser cannot read is kept as the server wrote it.
std::string drawTime(const std::string& drawtimeFULL) {
    const auto parsed = DateTime::parse(drawtimeFULL);
    return parsed ? format(*parsed, "hh:mm tt") : drawtimeFULL;
}

void positionRow(Node& row) {
    Node& nums = row.group("nums");
    for (int i = 0; i < kPositionColumns; ++i) nums.label(std::to_string(i));
}

}  // namespace

resultsIndiApk::resultsIndiApk(Runtime& runtime, AppContext& context)
    : Screen(runtime, kName, screens::kResultsHistory),
      context_(context),
      server_(context.server, GameServerKind::Lottery, context.bases.results),
      month_(root().dropdown("month")),
      day_(root().dropdown("day")),
      year_(root().dropdown("year")),
      timeSelect_(root().dropdown("timeSelect")),
      viewButton_(root().button("viewButton", [this] { dateChange(); })),
      currentTime_(root().label("currentTime")),
      mainPanel_(root().group("mainPanel")),
      indiPanel_(root().group("indiPanel")),
      indiParent_(indiPanel_.rows("indiParent", positionRow)) {
    Node& board = mainPanel_.group("resultsText");
    for (int i = 0; i < kBoardLabels; ++i) resultsText_.push_back(&board.label(std::to_string(i)));
    Node& positions = root().group("positions");
    // The buttons share one handler, which tells them apart by the pressed button's name.
    for (int i = 0; i < kPositions; ++i) {
        positions.button(std::to_string(i), [this] { indiresultPress(); });
    }
    month_.onChanged = [this] { dayAdjust(); };
    timeSelect_.onChanged = [this] { timeChange(); };
    indiPanel_.setShown(false);
    root().button("exitResults", [this] { exitResults(); });
    root().button("currentPanel", [this] { currentPanel(); });
}

resultsIndiApk::~resultsIndiApk() {
    // A load that resumes writes to this screen's members, so it must not outlive them.
    tasks().clear();
}

void resultsIndiApk::resultsOpen() {
    DatePickers::openOnToday(day_, month_, year_, context_.clock.localNow());
    // indiresultPress switches these two off, so opening switches them on again.
    timeSelect_.setUsable(true);
    viewButton_.setUsable(true);
    dateChange();
}

void resultsIndiApk::dayAdjust() {
    DatePickers::monthChanged(day_, month_);
}

void resultsIndiApk::dateChange() {
    tasks().spawn(load(year_.currentOption(), month_.currentOption(), day_.currentOption()));
}

// Must run before showDraw, which appends to the labels' texts.
void resultsIndiApk::clearBoard() {
    for (Node* label : resultsText_) label->setText("");
    results_.clear();
}

// The captions are taken by value: the coroutine keeps its own copies while it waits for the
// reply.
Task<> resultsIndiApk::load(std::string year, std::string month, std::string day) {
    const auto reply = co_await server_.resultsByDate(year, month, day);
    if (!reply) co_return;
    const auto& rows = reply->api_result;
    clearBoard();
    timeSelect_.setOptions({});
    resultsData_.clear();
    std::vector<std::string> times;
    for (std::size_t first = 0; first < rows.size(); first += kRowsPerDraw) {
        const std::string time = drawTime(rows[first].drawtimeFULL);
        std::string joined;
        // A last run of fewer than ten rows makes a shorter draw: 23 rows give draws from 0, 10
        // and 20, the last with three rows.
        for (std::size_t i = first; i < std::min(first + kRowsPerDraw, rows.size()); ++i) {
            joined += rows[i].result;
        }
        resultsData_[time] = joined;
        times.push_back(time);
    }
    for (std::size_t k = 0; k < kRowsPerDraw; ++k) {
        std::string position;
        // Takes every tenth row: for k = 2 and 23 rows, rows 2, 12 and 22. The "(" marks where a
        // draw begins, and the two spaces after it make indiresultPress put the time in column 0.
        for (std::size_t row = k; row < rows.size(); row += kRowsPerDraw) {
            position += "(  " + drawTime(rows[row].drawtimeFULL) + rows[row].result;
        }
        resultsData_["result" + std::to_string(k)] = position;
    }
    timeSelect_.setOptions(times);
    if (times.empty()) co_return;
    timeSelect_.setIndex(0);
    showDraw(times.front());
    currentTime_.setText(times.front());
}

void resultsIndiApk::showDraw(const std::string& key) {
    const auto entry = resultsData_.find(key);
    if (entry == resultsData_.end()) return;
    std::vector<std::string> pieces;
    for (auto& piece : split(entry->second, ',')) {
        if (!blank(piece)) pieces.push_back(std::move(piece));
    }
    // Pieces that share a label are appended in this sorted order.
    std::sort(pieces.begin(), pieces.end());
    for (const auto& piece : pieces) {
        if (piece.size() < 3 || !digit(piece[1]) || !digit(piece[2])) continue;
        // "A07" goes to label 7 and "B15" to label 15; "C42" is past the 20 labels and is skipped.
        const auto n = static_cast<std::size_t>((piece[1] - '0') * 10 + (piece[2] - '0'));
        if (n >= resultsText_.size()) continue;
        resultsText_[n]->setText(resultsText_[n]->text() + piece);
    }
}

void resultsIndiApk::timeChange() {
    clearBoard();
    showDraw(timeSelect_.currentOption());
}

void resultsIndiApk::indiresultPress() {
    indiParent_.clearRows();
    mainPanel_.setShown(false);
    indiPanel_.setShown(true);
    viewButton_.setUsable(false);
    timeSelect_.setUsable(false);
    results_.clear();
    // The panels have already been switched, so a name that is not one digit leaves an empty list.
    const std::string& pressed = runtime().selectedName();
    if (pressed.size() != 1 || !digit(pressed[0])) return;
    const auto entry = resultsData_.find("result" + pressed);
    if (entry == resultsData_.end()) return;
    auto draws = split(entry->second, '(');
    // Starts at 1 because the text begins with "(", which leaves an empty piece before the first
    // draw.
    for (std::size_t d = 1; d < draws.size(); ++d) {
        Node& row = indiParent_.addRow();
        Node& nums = *row.find("nums");
        const auto subPieces = split(draws[d], ',');
        for (std::size_t i = 0; i < subPieces.size(); ++i) {
            std::string s = subPieces[i];
            // The first piece keeps its two spaces, so its character 1 is a space and it goes to
            // column 0. A piece of blanks alone is erased whole and then skipped.
            if (i > 0) s.erase(0, s.find_first_not_of(" \t"));
            if (s.size() < 2) continue;
            if (digit(s[1])) {
                // The digit d goes to column d + 1: "B53" is added to column 6.
                Node& column = *nums.child(std::to_string(s[1] - '0' + 1));
                column.setText(column.text() + s);
            } else {
                nums.child("0")->setText(s);
            }
        }
    }
}

void resultsIndiApk::exitResults() {
    runtime().requestQuit();
}

void resultsIndiApk::currentPanel() {
    runtime().openScreen(screens::kLogin);
}

}  // namespace dd
