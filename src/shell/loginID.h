#pragma once

#include <string>

#include "platform/Screen.h"
#include "platform/Task.h"
#include "shell/AppContext.h"

namespace dd {

// The login screen: single-instance check, device identity, sign-in against the Card-16 game
// server, the version check, the wipe of a previous retailer's data, and the move to the home
// screen. The login state it fills lives in AppState; the sign-in request's form is the server
// layer's.
class loginID : public Screen {
  public:
    loginID(Runtime& runtime, AppContext& context);

    void start() override;

    // Handlers bound to the screen's buttons.
    void EnterFunc();
    void exitFunc();
    void numKeyboard();
    void changeTimeZone();

    static constexpr const char* kSlowConnection = "Slow Connection Detected";

  private:
    // False (and the terminal quits) when another copy ran at this process's first check.
    bool singleInstanceCheck();
    void directoryCheck();
    void loginTrig();
    Task<> logInCall(std::string userName, std::string passwordText);
    Task<> logInSuccess();
    void wipePreviousRetailer();

    AppContext& context_;
    LoginState& login_;
    Node& logId_;
    Node& passwordId_;
    Node& networkErrortext_;
    Node& exclam_;
    Node& updateVersion_;
};

}  // namespace dd
