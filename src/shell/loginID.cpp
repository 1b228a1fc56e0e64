/*
 * Signs a retailer in and leaves the result in the shared AppState. start() forgets the cookies
 * and fills the login state and the id field; pressing enter runs EnterFunc(), loginTrig() and, if
 * the checks pass, the logInCall() task. That task waits for the server's row, checks status and
 * version, wipes stored data when the id differs from the last one, stores the new id and balance,
 * then spawns logInSuccess() to change screens. A failed check ends the path before any saved data
 * is touched.
 */
#include "shell/loginID.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <system_error>

#include "platform/DateTimeFormat.h"
#include "platform/Log.h"
#include "platform/TimeZones.h"
#include "platform/TransportSecurity.h"
#include "server/LoginClient.h"
#include "shell/ScreenTable.h"
#include "shell/allval.h"
#include "shell/testingDebug.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNeedsHttps =
    "Password not sent: the back office address must start with https://";

// Empty text counts as blank too, since all_of is true on an empty range. Taking unsigned char
// keeps bytes above 127 from reaching isspace as negative values, which is undefined.
bool isBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

// Each wipe step is guarded on its own: a failure is ignored and the next step still runs.
void guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

// A missing file makes fs::remove return false rather than throw; throwing here ends the guarded
// step that called it.
void removeOrThrow(const fs::path& path) {
    if (!fs::remove(path)) throw fs::filesystem_error("missing", path, std::error_code());
}

}  // namespace

loginID::loginID(Runtime& runtime, AppContext& context)
    : Screen(runtime, "Login", screens::kLogin),
      context_(context),
      login_(context.state.login),
      logId_(root().textInput("logId")),
      passwordId_(root().textInput("passwordId")),
      networkErrortext_(root().label("networkErrortext")),
      exclam_(root().image("exclam")),
      updateVersion_(root().group("updateVersion")) {
    updateVersion_.label("updateVersionText",
                         "A newer version of DrawDesk is required. Please update this terminal.");
    exclam_.setShown(false);
    updateVersion_.setShown(false);
    root().button("EnterFunc", [this] { EnterFunc(); });
    root().button("exitFunc", [this] { exitFunc(); });
    root().button("numKeyboard", [this] { numKeyboard(); });
    root().button("changeTimeZone", [this] { changeTimeZone(); });
    passwordId_.onSubmit = [this] { EnterFunc(); };
    addObject(std::make_unique<testingDebug>(*this, context_));
    // A holder is added with every login screen built; one that finds an earlier holder destroys
    // itself in its start().
    addObject(std::make_unique<allval>(runtime));
}

void loginID::start() {
    if (!singleInstanceCheck()) return;
    // Back here the retailer is signed out (a log-out, or a call that failed): the session
    // cookie goes, so that nothing this terminal still holds can act for them.
    runtime().httpClient().forgetCookies();
    login_.urlFour = context_.bases.card16;
    const std::string lastRetailer = context_.prefs.getString("playerName");
    // With no stored name, on a first run or after the preferences were emptied, the setting
    // supplies the id.
    logId_.setText(lastRetailer.empty() ? context_.settings.get("login.retailer") : lastRetailer);
    networkErrortext_.setText(login_.networkError);
    login_.imei = context_.device.deviceId();
    login_.ram = std::to_string(context_.device.memoryMegabytes());
    context_.device.keepScreenAwake(true);
    directoryCheck();
}

bool loginID::singleInstanceCheck() {
    // Decided once, at the process's first login screen: a copy that started alone keeps
    // running whatever starts later (a later copy quits at its own start).
    AppState& state = context_.state;
    if (!state.instanceChecked) {
        state.instanceChecked = true;
        const auto processes = context_.device.runningProcessNames();
        // The count includes this process, so one match means it runs alone and two or more mean
        // another copy.
        state.anotherCopyRunning =
            std::count(processes.begin(), processes.end(), context_.productName) >= 2;
    }
    if (!state.anotherCopyRunning) return true;
    Log::write("DrawDesk is already running (another " + context_.productName +
               " process of this user)");
    runtime().requestQuit();
    return false;
}

void loginID::directoryCheck() {
    const auto folder = context_.folders.privateStorage / "atwo";
    try {
        if (!fs::exists(folder)) fs::create_directories(folder);
    } catch (const std::exception& e) {
        Log::write(std::string("ERROR : ") + e.what());
    }
}

void loginID::EnterFunc() {
    exclam_.setShown(false);
    loginTrig();
    login_.networkError.clear();
}

void loginID::loginTrig() {
    login_.logedId = logId_.text();
    login_.password = passwordId_.text();
    updateVersion_.setShown(false);
    if (isBlank(login_.logedId) || isBlank(login_.password)) return;
    // Asked before the task is spawned, so a refused address means the password is not sent.
    const std::string refusal =
        TransportSecurity::fromSettings(context_.settings).passwordRefusal(context_.bases.card16);
    if (!refusal.empty()) {
        Log::write(refusal);
        networkErrortext_.setText(kNeedsHttps);
        return;
    }
    tasks().spawn(logInCall(login_.logedId, login_.password));
}

// Both strings are taken by value: the coroutine keeps its own copies across the wait, whatever
// the login state holds by then.
Task<> loginID::logInCall(std::string userName, std::string passwordText) {
    login_.urlFour = context_.bases.card16;
    const auto reply = co_await callServer<LoginClientReply>(
        context_.server, loginClientRequest(login_, userName, passwordText),
        FailurePolicy::LogOnly);
    // No reply, or one without rows, ends the attempt here; front() on an empty list would be
    // undefined.
    if (!reply || reply->LoginClient_Result.empty()) co_return;
    const LoginClientRow& row = reply->LoginClient_Result.front();
    if (!row.Status) {
        Log::write(row.Message);
        exclam_.setShown(true);
        co_return;
    }
    // Any difference counts, whether the server's version is newer or older. Returning before the
    // wipe lets a terminal that must be updated keep its stored data.
    if (row.version != context_.appVersion) {
        updateVersion_.setShown(true);
        co_return;
    }
    // The wipe goes first because it empties the preferences; done after setString it would erase
    // the name just stored. Signing in again with the stored id skips it.
    if (context_.prefs.getString("playerName") != login_.logedId) wipePreviousRetailer();
    context_.prefs.setString("playerName", login_.logedId);
    context_.state.mainMoney = row.BALANCE_POINTS;
    login_.sponsorId = row.AgentID;
    // The password panel compares its typed PIN with this value.
    login_.password = passwordText;
    tasks().spawn(logInSuccess());
}

void loginID::wipePreviousRetailer() {
    const auto& storage = context_.folders.privateStorage;
    // The horse folder is wiped too: its documents are the previous retailer's tickets as much
    // as the other games' are.
    for (const char* folder : {"card", "hockey", "vorla", "football", "horse"}) {
        guarded([&] { fs::remove_all(storage / folder); });
    }
    guarded([&] {
        removeOrThrow(storage / "hockeyname.txt");
        removeOrThrow(storage / "hockeyvalue.txt");
    });
    guarded([&] {
        removeOrThrow(storage / "vorlaname.txt");
        removeOrThrow(storage / "vorlavalue.txt");
    });
    guarded([&] { context_.prefs.deleteAll(); });
}

Task<> loginID::logInSuccess() {
    exclam_.setShown(false);
    co_await runtime().seconds(1.0);
    runtime().openScreen(screens::kVorla);
}

void loginID::exitFunc() {
    runtime().requestQuit();
}

void loginID::numKeyboard() {
    logId_.setNumeric(true);
}

// Only logs the converted time; a failed conversion logs its error instead, and no setting or
// clock changes either way.
void loginID::changeTimeZone() {
    std::string error;
    const auto converted =
        TimeZones::convert(context_.clock.utcNow(), "India Standard Time", &error);
    if (!converted) {
        Log::write("ERROR : " + error);
        return;
    }
    Log::write(format(*converted, "yyyy-MM-dd HH:mm:ss"));
}

}  // namespace dd
