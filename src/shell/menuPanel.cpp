/*
 * Runs the account panel over AccountServer. Showing the panel writes the sponsor id and balance
 * and calls refresh(), which spawns one task per list. Clicking a pending row puts its id in `id`;
 * a decision button then goes through idSet() to the decide() task, while transferPoints() leads
 * to send(). These last two tasks share the balance in AppState and the response label, and they
 * reload lists once the server has answered with a row.
 */
#include "shell/menuPanel.h"

#include <optional>

#include "platform/Log.h"
#include "platform/NumberText.h"
#include "platform/Runtime.h"
#include "shell/ScreenTable.h"
#include "shell/TypedNumber.h"

namespace dd {
namespace {

constexpr const char* kNoRecord = "No Record Found";
constexpr const char* kPending = "PENDING";
constexpr const char* kPointsInserted = "Points Inserted";

// Text of whitespace alone gives an empty string; " 10:15 " gives "10:15".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Rows start with their button unusable; the loaders enable it for pending rows.
void rowTemplate(Node& row, const char* statusLabel) {
    row.label(statusLabel);
    row.label("time");
    row.label("amount");
    row.button("button").setUsable(false);
}

}  // namespace

menuPanel::menuPanel(AppContext& context, TaskScope& tasks, Node& screenRoot)
    : context_(context),
      tasks_(tasks),
      server_(context.server, context.bases),
      panel_(screenRoot.group("menuPanel")),
      disableTouch_(panel_.group("disableTouch")),
      response_(panel_.label("response")),
      sponsorID_(panel_.label("sponsorID")),
      balance_(panel_.label("balance")),
      points_(panel_.textInput("points", 9)),
      recievePanel_(panel_.rows("recievePanel", [](Node& row) { rowTemplate(row, "memberId"); })),
      sentPanel_(panel_.rows("sentPanel", [](Node& row) { rowTemplate(row, "memberId1"); })) {
    points_.setNumeric(true);
    panel_.setShown(false);
    disableTouch_.setShown(false);
    panel_.onShown = [this] { shown(); };
    screenRoot.button("accountPanel", [this] { panel_.setShown(true); });
    panel_.button("refresh", [this] { refresh(); });
    panel_.button("transferPoints", [this] { transferPoints(); });
    // The decision buttons share one handler; idSet() tells them apart by the pressed button's
    // name.
    for (const int code : kDecisionCodes) panel_.button(std::to_string(code), [this] { idSet(); });
    panel_.button("report", [this] { report(); });
    panel_.button("panelClose", [this] { panelClose(); });
    panel_.button("LogOut", [this] { LogOut(); });
    panel_.button(kResultsHistory, [this] { context_.runtime.openScreen(kResultsHistory); });
}

void menuPanel::shown() {
    sponsorID_.setText(context_.state.login.sponsorId);
    showBalance();
    refresh();
}

void menuPanel::showBalance() {
    balance_.setText(plainNumberText(context_.state.mainMoney));
}

void menuPanel::refresh() {
    tasks_.spawn(loadReceived());
    tasks_.spawn(loadSent());
}

// Old rows are cleared only once a reply is here, so a failed call leaves the last list on view.
Task<> menuPanel::loadReceived() {
    const auto reply = co_await server_.receivedList();
    if (!reply) co_return;
    recievePanel_.clearRows();
    recieveList.clear();
    const auto& rows = reply->get_POINT_LIST_CREDIT_DEBIT_Result;
    if (rows.empty()) {
        Log::write("false");
        co_return;
    }
    // The first row can carry this message instead of a transfer; the list is already cleared by
    // now, so it stays empty.
    if (rows.front().Message == kNoRecord) co_return;
    for (const auto& row : rows) {
        Node& made = recievePanel_.addRow();
        // Copied because the click can come after this coroutine and its reply are gone.
        const std::string rowId = row.id;
        recieveList.push_back(rowId);
        made.find("time")->setText(row.RCDT);
        made.find("amount")->setText(wholeNumberText(row.POINTSALLOTTED));
        made.find("memberId")->setText(row.Status);
        Node& button = *made.find("button");
        button.onClick = [this, rowId] { acceptRejectInt(rowId); };
        button.setUsable(row.Status == kPending);
    }
}

Task<> menuPanel::loadSent() {
    const auto reply = co_await server_.sentList();
    if (!reply) co_return;
    sentPanel_.clearRows();
    sentList.clear();
    const auto& rows = reply->get_POINT_LIST_CREDIT_DEBIT_Result;
    if (rows.empty()) {
        Log::write("false");
        co_return;
    }
    for (const auto& row : rows) {
        Node& made = sentPanel_.addRow();
        const std::string rowId = row.id;
        sentList.push_back(rowId);
        made.find("amount")->setText(row.POINTSALLOTTED);
        made.find("time")->setText(trimmed(row.RCDT));
        made.find("memberId1")->setText(row.Status);
        Node& button = *made.find("button");
        button.onClick = [this, rowId] { acceptRejectInt(rowId); };
        button.setUsable(row.Status == kPending);
    }
}

void menuPanel::idSet() {
    // Nothing is sent until a row has been picked; a button named "2" then gives decision 2.
    if (id.empty()) return;
    const auto code = typedWholeNumber(context_.runtime.selectedName());
    if (!code) return;
    decision = *code;
    // Blocks the panel before the call begins, so no second decision is pressed while this one
    // waits; decide() unblocks it at both of its endings.
    disableTouch_.setShown(true);
    tasks_.spawn(decide());
}

Task<> menuPanel::decide() {
    const auto reply = co_await server_.decide(decision, id);
    // A reply without its row ends the call, but never leaves the panel blocked.
    if (!reply || reply->get_insert_points_Result.empty()) {
        disableTouch_.setShown(false);
        co_return;
    }
    const acceptRejectclass& row = reply->get_insert_points_Result.front();
    if (row.SPRESULT == "Operation Success") {
        // The server's balance replaces the local one instead of being worked out here.
        context_.state.mainMoney = row.BALANCE;
        showBalance();
        // Cleared so that another decision button does nothing until a row is picked again; on
        // failure the id stays for another try.
        id.clear();
        response_.setText("Operation Success");
    } else {
        Log::write("pointsNotRefunded");
    }
    refresh();
    disableTouch_.setShown(false);
}

void menuPanel::transferPoints() {
    const auto points = typedWholeNumber(points_.text());
    if (!points) return;
    // An amount equal to the balance passes: with 500, sending 500 goes on and 501 stops here with
    // no message.
    if (context_.state.mainMoney < static_cast<float>(*points)) return;
    // A refusal says so below: a success from an earlier send must not stand for this one.
    response_.setText("");
    tasks_.spawn(send(*points));
}

Task<> menuPanel::send(int points) {
    const auto reply = co_await server_.sendToAgent(sponsorID_.text(), points_.text());
    if (!reply || reply->get_insert_points_Result.empty()) co_return;
    const insertPointsclass& row = reply->get_insert_points_Result.front();
    if (row.Message == kPointsInserted) {
        points_.setText("");
        response_.setText(row.Message);
        // Uses the amount checked before the call, as the field has just been cleared: 500 less
        // 120 leaves 380.
        context_.state.mainMoney -= static_cast<float>(points);
        showBalance();
    } else {
        Log::write("points not sent");
        response_.setText(transferRefusedText(row.Message));
    }
    // Reloaded after a refusal as well; the received list is not reloaded here.
    tasks_.spawn(loadSent());
}

void menuPanel::report() {
    context_.runtime.openScreen(screens::kReports);
}

// Leaves for the screen stored in sceneBack rather than hiding the panel.
void menuPanel::panelClose() {
    context_.runtime.openScreen(context_.state.login.sceneBack);
}

void menuPanel::LogOut() {
    context_.runtime.openScreen(screens::kLogin);
}

}  // namespace dd
