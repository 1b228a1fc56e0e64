/*
 * Runs the reports screen: a press on a tab shows one of four panels through showTab and, except
 * on the password panel, spawns a load from the server. The cash summary and the ledger load for
 * the same dates, parse the reply's texts into numbers, fill rows of their own and a shared chart,
 * and write the document that PrintFiles prints. The shift load has its own dates, compares this
 * terminal's tickets with the office's, and leaves chart and document alone. The dates must be set
 * before the first load, because their captions are the request.
 */
#include "shell/resultTab.h"

#include <cmath>
#include <filesystem>

#include "documents/TicketPrint.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "platform/Runtime.h"
#include "shell/DatePickers.h"
#include "shell/ScreenTable.h"
#include "shell/ShiftCheck.h"
#include "shell/password.h"

namespace dd {
namespace {

// Both reports fill their rows by these names, but a name can hold different values in each: "qty"
// is Play in the cash summary and Purchase in the ledger.
const char* const kRowLabels[] = {"Ticket",   "status", "qty",      "points", "drawpoints",
                                  "DrawDate", "amount", "drawtime", "ID"};

const char* const kShiftLabels[] = {"number", "game", "draw",    "terminalStake", "officeStake",
                                    "win",    "paid", "deleted", "mark"};

// A caption's day, month or two-digit year as a number (0 for none).
int captionNumber(const std::string& text) {
    // A leading zero does not matter: "07" gives 0, then 0 * 10 + 7 = 7. One character that is not
    // a digit makes the whole caption 0.
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

void claimData(Node& row) {
    for (const char* name : kRowLabels) row.label(name);
    row.button("claimButton");
}

// The label must be one that the row's builder made, as the result of find is used without a
// check.
void set(Node& row, const char* label, std::string text) {
    row.find(label)->setText(std::move(text));
}

}  // namespace

// Members are built in the header's order, and later ones need earlier ones: range_ goes into
// dates_, and the row lists and shiftDates_ go into their tab's group.
resultTab::resultTab(Runtime& runtime, AppContext& context)
    : Screen(runtime, "Reports", screens::kReports),
      context_(context),
      server_(context.server, context.bases),
      dates_(root().group("dates")),
      range_(dates_),
      resultTab_(root().group("result_tab")),
      claimTab_(root().group("claimTab")),
      passwordChange_(root().group("passwordChange")),
      shiftTab_(root().group("shiftTab")),
      claimPanelone_(resultTab_.rows("claimPanelone", claimData)),
      claimPanelTwo_(claimTab_.rows("claimPanelTwo", claimData)),
      shiftRows_(shiftTab_.rows("shiftRows",
                                [](Node& row) {
                                    for (const char* name : kShiftLabels) row.label(name);
                                })),
      shiftDates_(shiftTab_.group("reports")),
      chart_(root().rows("chart",
                         [](Node& row) {
                             row.label("day");
                             row.label("sales");
                             row.label("winnings");
                         })),
      allticket_(root().toggle("allticket")),
      winticket_(root().toggle("winticket")),
      winHeader_(root().group("winHeader")),
      allHeader_(root().group("allHeader")),
      password_(std::make_unique<password>(context, tasks(), passwordChange_)) {
    range_.month.onChanged = [this] { dayAdjust(); };
    range_.monthTwo.onChanged = [this] { dayAdjustwo(); };
    allticket_.onChanged = [this] { allClaim(); };
    winticket_.onChanged = [this] { winClaim(); };
    // The screen starts on "all". The toggle that is on cannot be pressed, so a press cannot leave
    // both off.
    allticket_.setOn(true);
    allticket_.setUsable(false);
    winHeader_.setShown(false);
    root().button("resultPanel", [this] { resultPanel(); });
    root().button("claimtPanel", [this] { claimtPanel(); });
    root().button("passwordPanel", [this] { passwordPanel(); });
    root().button("shiftPanel", [this] { shiftPanel(); });
    // Loads again for the dates now picked without switching tabs, as the ledger button does for
    // the ledger.
    shiftTab_.button("load", [this] { tasks().spawn(loadShift()); });
    // loadShift looks these three labels up by name, so they must exist before it first runs.
    shiftTab_.label("terminalTotal");
    shiftTab_.label("officeTotal");
    shiftTab_.label("differences");
    root().button("ledger", [this] { ledger(); });
    root().button("PrintFiles", [this] { PrintFiles(); });
    root().button("closeTab", [this] { closeTab(); });
    // The way out: back to the game screen opened last (the sign-in when there was none), as
    // the account panel's close does.
    root().button("backToGame",
                  [this] { this->runtime().openScreen(context_.state.login.sceneBack); });
}

resultTab::~resultTab() {
    // A load that resumes uses this object's members, so the tasks are dropped before the members
    // are destroyed.
    tasks().clear();
}

void resultTab::start() {
    // One reading of the clock serves all the pickers, so they agree even when the screen opens
    // around midnight.
    const DateTime today = context_.clock.localNow();
    DatePickers::openOnToday(range_.day, range_.month, range_.year, today);
    DatePickers::openOnToday(range_.dayTwo, range_.monthTwo, range_.yearTwo, today);
    shiftDates_.open(today);
    // Comes last because it spawns the cash summary, whose request is read from the dates set
    // above.
    resultPanel();
}

void resultTab::dayAdjust() {
    DatePickers::monthChanged(range_.day, range_.month);
}

void resultTab::dayAdjustwo() {
    DatePickers::monthChanged(range_.dayTwo, range_.monthTwo);
}

void resultTab::showTab(Tab tab) {
    resultTab_.setShown(tab == Tab::Result);
    claimTab_.setShown(tab == Tab::Claim);
    passwordChange_.setShown(tab == Tab::Password);
    shiftTab_.setShown(tab == Tab::Shift);
    require("shiftPanel").setColor(tab == Tab::Shift ? kSelectedButton : kDefaultColor);
    // These dates belong to the two reports; the shift panel has its own picker and the password
    // panel needs none.
    dates_.setShown(tab == Tab::Result || tab == Tab::Claim);
    const auto tint = [](bool active) { return active ? kSelectedButton : kDefaultColor; };
    require("resultPanel").setColor(tint(tab == Tab::Result));
    require("claimtPanel").setColor(tint(tab == Tab::Claim));
    require("passwordPanel").setColor(tint(tab == Tab::Password));
}

void resultTab::resultPanel() {
    showTab(Tab::Result);
    tasks().spawn(loadCashSummary());
}

void resultTab::claimtPanel() {
    showTab(Tab::Claim);
    tasks().spawn(loadLedger());
}

void resultTab::passwordPanel() {
    showTab(Tab::Password);
}

void resultTab::shiftPanel() {
    showTab(Tab::Shift);
    tasks().spawn(loadShift());
}

void resultTab::ledger() {
    tasks().spawn(loadLedger());
}

void resultTab::allClaim() {
    // Acts on the change to on; when winClaim switches this toggle off, there is nothing to do
    // here.
    if (!allticket_.on()) return;
    winticket_.setOn(false);
    allticket_.setUsable(false);
    winticket_.setUsable(true);
    winHeader_.setShown(false);
    allHeader_.setShown(true);
}

// The mirror of allClaim: the chosen toggle locks itself and frees the other. Just the headers
// change; no rows are loaded again.
void resultTab::winClaim() {
    if (!winticket_.on()) return;
    allticket_.setOn(false);
    winticket_.setUsable(false);
    allticket_.setUsable(true);
    winHeader_.setShown(true);
    allHeader_.setShown(false);
}

ReportDocument::Header resultTab::documentHeader() const {
    // The year captions have two digits, so "-20" completes them: 05, 03 and 24 give "05-03-2024".
    const ReportDates d = dates();
    return ReportDocument::Header{d.fromDay + "-" + d.fromMonth + "-20" + d.fromYear,
                                  d.toDay + "-" + d.toMonth + "-20" + d.toYear,
                                  context_.clock.localNow(), context_.state.login.logedId};
}

// Both reports add their days to this one chart, so a load must clear it first, or days of the
// earlier report would stay in it.
void resultTab::chartDay(const std::string& day, float sales, float winnings) {
    Node& row = chart_.addRow();
    set(row, "day", day);
    set(row, "sales", ReportDocument::fixedText(sales, 0));
    set(row, "winnings", ReportDocument::fixedText(winnings, 0));
}

Task<> resultTab::loadCashSummary() {
    const auto reply = co_await server_.cashSummary(dates());
    // Without a reply, the rows, chart and document of the last load stay; clearing waits until
    // there is something to put in their place.
    if (!reply) co_return;
    claimPanelone_.clearRows();
    chart_.clearRows();
    std::vector<ReportDocument::CashDay> days;
    for (const auto& row : reply->Fun_GET_SP_CASHSUMMARY_FROMTO_Result) {
        const auto points = ReportDocument::parseDecimal(row.Points);
        const auto play = ReportDocument::parseDecimal(row.Play);
        const auto winning = ReportDocument::parseDecimal(row.Winning);
        const auto commission = ReportDocument::parseDecimal(row.COMMISSION);
        const auto net = ReportDocument::parseDecimal(row.NETAMOUNT);
        // One unreadable value ends the load: the days before it stay on screen, no document is
        // written, and path_ keeps what it had.
        if (!points || !play || !winning || !commission || !net) {
            Log::write("ERROR : a cash summary value is not a decimal number");
            co_return;
        }
        // The label names do not tell the contents: "qty" is Play, "points" is Winning, "status"
        // is COMMISSION and "drawpoints" is NETAMOUNT. Points itself goes to the chart and the
        // document, not into the row.
        Node& made = claimPanelone_.addRow();
        set(made, "Ticket", row.RDATE);
        set(made, "qty", ReportDocument::fixedText(*play, 0));
        set(made, "points", ReportDocument::fixedText(*winning, 0));
        set(made, "status", ReportDocument::fixedText(*commission, 2));
        set(made, "drawpoints", ReportDocument::fixedText(*net, 2));
        chartDay(row.RDATE, *points, *winning);
        // Filled by position, with net before commission, the reverse of the parsing order above.
        // Both come from the same parser, so the compiler would not notice a swap.
        days.push_back({row.RDATE, *points, *winning, *net, *commission});
    }
    // A reply without rows gets here too and writes a document from an empty list of days.
    writeDocument(ReportDocument::cashSummary(documentHeader(), days));
}

// Takes the same steps as loadCashSummary, with the claim tab's rows and seven values a day.
Task<> resultTab::loadLedger() {
    const auto reply = co_await server_.summarizedLedger(dates());
    if (!reply) co_return;
    claimPanelTwo_.clearRows();
    chart_.clearRows();
    std::vector<ReportDocument::LedgerDay> days;
    for (const auto& row : reply->Fun_GET_SP_summarized_ledger_Result) {
        const auto point = ReportDocument::parseDecimal(row.POINT);
        const auto purchase = ReportDocument::parseDecimal(row.Purchase);
        const auto commission = ReportDocument::parseDecimal(row.cOMMISSION);
        const auto winning = ReportDocument::parseDecimal(row.WINNING);
        const auto retailerPay = ReportDocument::parseDecimal(row.NETTOPAYRetailer);
        const auto perDay = ReportDocument::parseDecimal(row.NetToPayPer);
        const auto net = ReportDocument::parseDecimal(row.NETTOPAY);
        if (!point || !purchase || !commission || !winning || !retailerPay || !perDay || !net) {
            Log::write("ERROR : a ledger value is not a decimal number");
            co_return;
        }
        // Here "status" is POINT, "qty" Purchase, "points" cOMMISSION, "drawpoints" WINNING,
        // "DrawDate" NETTOPAYRetailer, "drawtime" NetToPayPer and "amount" NETTOPAY, the one value
        // shown without decimals.
        Node& made = claimPanelTwo_.addRow();
        set(made, "Ticket", row.rDATE);
        set(made, "status", ReportDocument::fixedText(*point, 2));
        set(made, "qty", ReportDocument::fixedText(*purchase, 2));
        set(made, "points", ReportDocument::fixedText(*commission, 2));
        set(made, "drawpoints", ReportDocument::fixedText(*winning, 2));
        set(made, "DrawDate", ReportDocument::fixedText(*retailerPay, 2));
        set(made, "drawtime", ReportDocument::fixedText(*perDay, 2));
        set(made, "amount", ReportDocument::fixedText(*net, 0));
        chartDay(row.rDATE, *point, *winning);
        // The document gets the date and three of the seven values; the others are for the screen.
        days.push_back({row.rDATE, *purchase, *winning, *net});
    }
    writeDocument(ReportDocument::summarizedLedger(documentHeader(), days));
}

Task<> resultTab::loadShift() {
    // Kept in a local across the wait, so that the office's and the terminal's tickets are taken
    // for the same range even if the picker changes meanwhile.
    const ReportDates d = shiftDates_.dates();
    const auto reply = co_await server_.shiftTickets(d);
    if (!reply) co_return;
    // Midnight at the start of the picked day; a year caption of "24" gives 2000 + 24 = 2024.
    const auto day = [](const std::string& dayText, const std::string& month,
                        const std::string& year) {
        return DateTime{
            2000 + captionNumber(year), captionNumber(month), captionNumber(dayText), 0, 0, 0, 0};
    };
    // The terminal's own offset from UTC, to read its files' times as local days.
    const DateTime utc = DateTime::fromTimePoint(context_.clock.utcNow());
    // The two clock readings are a moment apart, so the difference is rounded to whole minutes:
    // 19800.02 s / 60 is 330.0003, which rounds to 330 and gives 19800 s, or 5 h 30 min.
    const auto offset = std::chrono::seconds(
        60 * std::lround(DateTime::secondsBetween(utc, context_.clock.localNow()) / 60));
    const auto terminal = ShiftCheck::terminalTickets(context_.folders.privateStorage,
                                                      day(d.fromDay, d.fromMonth, d.fromYear),
                                                      day(d.toDay, d.toMonth, d.toYear), offset);
    const auto result = ShiftCheck::compare(terminal, reply->Fun_GET_shift_tickets_Result);
    shiftRows_.clearRows();
    for (const auto& row : result.rows) {
        Node& made = shiftRows_.addRow();
        set(made, "number", row.number);
        set(made, "game", row.game);
        set(made, "draw", row.draw);
        set(made, "terminalStake", row.terminalStake);
        set(made, "officeStake", row.officeStake);
        set(made, "win", row.win);
        set(made, "paid", row.paid);
        set(made, "deleted", row.deleted);
        set(made, "mark", row.mark);
    }
    shiftTab_.find("terminalTotal")->setText(plainNumberText(result.terminalTotal));
    shiftTab_.find("officeTotal")->setText(plainNumberText(result.officeTotal));
    shiftTab_.find("differences")->setText(std::to_string(result.differences));
}

void resultTab::writeDocument(const std::vector<PdfParagraph>& lines) {
    // Beside the tickets, in the folder the terminal writes: the installed data folder is
    // read-only for the retailer's user once the terminal is installed.
    const std::filesystem::path file = context_.folders.privateStorage / ReportDocument::kFileName;
    path_ = file.string();
    std::error_code ec;
    // The error code keeps remove from throwing, and its value is not looked at: a file that does
    // not exist yet is no error.
    std::filesystem::remove(file, ec);
    PdfWriter writer(ReportDocument::page());
    for (const auto& line : lines) writer.add(line);
    if (const auto error = writer.save(file)) {
        // A half-written document must not reach the printer.
        std::filesystem::remove(file, ec);
        Log::write("ERROR : " + *error);
    }
}

void resultTab::PrintFiles() {
    // Empty until a cash summary or ledger has reached writeDocument. The shift and password tabs
    // never set it, so printing there gives the report written last.
    if (!path_) return;
    printTicketFile(context_.printCommand, *path_, true);
}

void resultTab::closeTab() {
    // Asks for the same screen number this screen was built with; the way out to a game is the
    // backToGame button.
    runtime().openScreen(screens::kReports);
}

}  // namespace dd
