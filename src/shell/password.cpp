/*
 * Changes the sign-in password and sends points from one panel. Each of these two handlers checks
 * its fields first and spawns a task only when they pass; change() and send() then wait for the
 * server and write the outcome into a label. The balance lives in AppState, shared with the
 * account panel, so send() updates both it and the label here.
 */
#include "shell/password.h"

#include "platform/Log.h"
#include "platform/NumberText.h"
#include "shell/TypedNumber.h"

namespace dd {

password::password(AppContext& context, TaskScope& tasks, Node& passwordChange)
    : context_(context),
      tasks_(tasks),
      server_(context.server, context.bases),
      oldPassword_(passwordChange.textInput("oldPassword")),
      newPassword_(passwordChange.textInput("newPassword")),
      confirmPassword_(passwordChange.textInput("confirmPassword")),
      sponsorID_(passwordChange.textInput("sponsorID")),
      points_(passwordChange.textInput("points", 9)),
      pin_(passwordChange.textInput("pin")),
      passResult_(passwordChange.label("passResult")),
      pointsID_(passwordChange.label("pointsID")),
      responseText_(passwordChange.label("responseText")) {
    points_.setNumeric(true);
    passwordChange.button("resetPassword", [this] { resetPassword(); });
    passwordChange.button("updatePassword", [this] { updatePassword(); });
    passwordChange.button("transferPoints", [this] { transferPoints(); });
    pointsID_.setText(wholeNumberText(context_.state.mainMoney));
}

void password::resetPassword() {
    // Empty, not a space: what is typed next would follow the space and change the password.
    for (Node* input : {&newPassword_, &confirmPassword_, &oldPassword_}) input->setText("");
}

void password::updatePassword() {
    // Compared here, so a mismatch never reaches the server.
    if (newPassword_.text() != confirmPassword_.text()) {
        passResult_.setText("New Passwords do not match");
        return;
    }
    tasks_.spawn(change());
}

Task<> password::change() {
    passResult_.setText("");
    const auto reply = co_await server_.changePassword(oldPassword_.text(), newPassword_.text());
    // The label was emptied before the call, so it stays blank when no row comes back.
    if (!reply || reply->Items.empty()) co_return;
    // The match is exact, full stop included; any other text counts as a failure.
    passResult_.setText(reply->Items.front().Column1 == "Password updated." ? "Password Updated"
                                                                            : "Invalid Password");
}

void password::transferPoints() {
    if (pin_.text().empty()) return;
    const auto points = typedWholeNumber(points_.text());
    if (!points) return;
    if (context_.state.mainMoney < static_cast<float>(*points)) return;
    // Checked last, so "Wrong Pin" appears only for a valid amount within the balance.
    if (pin_.text() != context_.state.login.password) {
        responseText_.setText("Wrong Pin");
        return;
    }
    // Clears an earlier result, so it cannot pass for the outcome of this send.
    responseText_.setText("");
    tasks_.spawn(send(*points));
}

Task<> password::send(int points) {
    const auto reply = co_await server_.transferWithPin(sponsorID_.text(), points_.text());
    if (!reply || reply->SetUser_SetPoint_Result.empty()) co_return;
    const insertPointsclass& row = reply->SetUser_SetPoint_Result.front();
    if (row.Message != "Points Inserted") {
        Log::write("points not sent");
        responseText_.setText(transferRefusedText(row.Message));
        co_return;
    }
    points_.setText("");
    responseText_.setText(row.Message);
    // Taken off locally only after the server confirms: 200 less 50 leaves 150, and a refusal
    // leaves 200.
    context_.state.mainMoney -= static_cast<float>(points);
    pointsID_.setText(wholeNumberText(context_.state.mainMoney));
}

}  // namespace dd
