#pragma once

#include <optional>
#include <string>

namespace dd {

// The signed-in retailer's record and the two switchable server bases, alive for the whole
// process: no screen owns it and leaving a screen never resets it.
struct LoginState {
    std::string logedId;
    std::string password;
    std::string sponsorId;
    std::string networkError;
    int sceneBack = 0;
    std::string url;
    std::string urlFour;
    std::string imei;
    std::string ram;
};

// Everything that outlives a screen change besides preferences and files: the login state and
// the shared point balance that every chip-board screen shows.
struct AppState {
    LoginState login;
    float mainMoney = 0.f;
    // The ticket number of the last ticket any game sold, for the customer display.
    std::string lastSoldTicket;
    // The server's clock minus the device's, in seconds, from the last draw-state reply that
    // carried the server's time; empty until one has.
    std::optional<double> clockOffsetSeconds;
    // Whether this process has made its single-instance check, and what it found.
    bool instanceChecked = false;
    bool anotherCopyRunning = false;
};

}  // namespace dd
