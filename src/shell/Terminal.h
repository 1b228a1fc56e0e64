#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "shell/AppContext.h"

namespace dd {

class HttpClient;
class SystemDevice;
class DefaultRandomSource;
class DesktopFileOpener;

// The terminal as it runs on a desktop: the real adapters, the process-wide state and the
// screen table, wired from the settings. The Qt front end and the headless driver both drive
// one of these; neither knows how its parts are made.
class Terminal {
  public:
    // Settings keys: "backoffice" (root URL of a back office serving every role), "url.<role>",
    // "app.productName", "folders.private", "folders.data", "folders.desktop",
    // "open.command", "print.command", "print.printer", "print.status", "print.server",
    // "print.timeout", "login.retailer" (the id the login screen shows until a retailer has
    // signed in on this terminal), "demo.folder" (where the template
    // demonstration copies its document), "backoffice.caFile" and
    // "backoffice.allowPlainHttpPasswords" (TransportSecurity). The clock is the machine's unless
    // one is given (a test's shared clock); the transport is curl unless one is given.
    explicit Terminal(Settings settings, std::unique_ptr<Clock> clock = nullptr,
                      std::unique_ptr<HttpClient> http = nullptr);
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    ~Terminal();

    AppContext& context() { return *context_; }
    Runtime& runtime() { return *runtime_; }
    // Screens of other libraries (the games) to register beside the shell's own, before start().
    void addScreens(std::function<void(AppContext&)> registrar);
    // Registers the screens and opens the login screen (applied at once, before any frame).
    void start();
    void tick(double dt) { runtime_->tick(dt); }
    bool quitRequested() const { return runtime_->quitRequested(); }
    // Another copy of the terminal ran for this user when this one started: it quits.
    bool anotherCopyRunning() const { return state_.anotherCopyRunning; }

    static std::string version() { return DRAWDESK_VERSION; }

  private:
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<SystemDevice> device_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<DefaultRandomSource> random_;
    std::unique_ptr<ProcessLauncher> processes_;
    std::unique_ptr<DesktopFileOpener> fileOpener_;
    std::unique_ptr<PrintCommand> printCommand_;
    AppState state_;
    std::unique_ptr<AppContext> context_;
    std::uint64_t processPoller_ = 0;
    std::uint64_t printPoller_ = 0;
    std::uint64_t printWork_ = 0;
    std::vector<std::function<void(AppContext&)>> registrars_;
};

}  // namespace dd
