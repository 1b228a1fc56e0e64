/*
 * Assembles the running terminal: the constructor builds the services and the shared AppContext,
 * start() registers the screens and opens the login screen, and the destructor detaches the
 * callbacks. Screens from addScreens() are kept as registrars and run within start(), so they have
 * to be added before it. Print jobs and launched programs are polled from the runtime's frames
 * rather than waited for, so noticing their end depends on frames being run.
 */
#include "shell/Terminal.h"

#include <filesystem>

#include "documents/DesktopFileOpener.h"
#include "platform/CurlHttpClient.h"
#include "platform/DefaultRandomSource.h"
#include "platform/Log.h"
#include "platform/SystemClock.h"
#include "platform/SystemDevice.h"
#include "shell/DemoScript.h"
#include "shell/ScreenTable.h"

namespace dd {
namespace {

constexpr const char* kDefaultProductName = "drawdesk";

Folders prepareFolders(const Settings& settings, const std::string& productName) {
    Folders folders = Folders::fromSettings(settings, productName, DRAWDESK_DEFAULT_DATA_DIR);
    std::error_code ec;
    std::filesystem::create_directories(folders.privateStorage, ec);
    // A folder that cannot be made is logged and construction goes on; one that already exists is
    // no error.
    if (ec) Log::write("ERROR : " + ec.message());
    return folders;
}

}  // namespace

Terminal::Terminal(Settings settings, std::unique_ptr<Clock> clock,
                   std::unique_ptr<HttpClient> http)
    : http_(std::move(http)), clock_(std::move(clock)) {
    const std::string productName = settings.get("app.productName", kDefaultProductName);
    const Folders folders = prepareFolders(settings, productName);
    // A client passed in is kept, which lets a caller supply its own; the runtime below is built
    // on it, so it must exist first.
    if (!http_) {
        http_ = std::make_unique<CurlHttpClient>(CurlHttpClient::kDefaultTimeoutSeconds,
                                                 CurlHttpClient::kDefaultMaxReplyBytes,
                                                 TransportSecurity::fromSettings(settings));
    }
    runtime_ = std::make_unique<Runtime>(*http_);
    prefs_ = std::make_unique<Preferences>(folders.privateStorage / "preferences.sqlite");
    device_ = std::make_unique<SystemDevice>(folders.privateStorage);
    if (!clock_) clock_ = std::make_unique<SystemClock>();
    random_ = std::make_unique<DefaultRandomSource>();
    processes_ = std::make_unique<ProcessLauncher>();
    fileOpener_ =
        std::make_unique<DesktopFileOpener>(*processes_, settings.get("open.command", "xdg-open"));
    printCommand_ = PrintCommand::fromSettings(settings);
    const ServerBases bases = ServerBases::fromSettings(settings);
    state_.login.url = bases.account;
    state_.login.urlFour = bases.card16;
    // The settings are moved away here, so each value read from the parameter must be fetched
    // above; later code uses context_->settings.
    context_.reset(new AppContext{*runtime_, state_, *prefs_, *device_, *clock_, *random_,
                                  *processes_, *fileOpener_, *printCommand_, folders,
                                  std::move(settings), bases, productName, version()});
    printPoller_ = runtime_->addFramePoller([this] { printCommand_->poll(); });
    // While a print job is busy the runtime counts as waiting on the outside, which makes a
    // simulated clock follow wall time.
    printWork_ = runtime_->addOutsideWork([this] { return printCommand_->busy(); });
    // A viewer's end is the file opener's to judge; any other program that ended badly is worth
    // a line in the log.
    processPoller_ = runtime_->addFramePoller([this] {
        for (const auto& [id, result] : processes_->pollFinished()) {
            if (fileOpener_->ended(id, result)) continue;
            if (result.exitCode != 0 || !result.error.empty()) {
                Log::write("Error" + (result.error.empty()
                                          ? "program exited with " + std::to_string(result.exitCode)
                                          : result.error));
            }
        }
    });
}

Terminal::~Terminal() {
    if (!runtime_) return;
    // The callbacks capture this and use members such as printCommand_, so they are taken out
    // before those members are destroyed.
    runtime_->removeFramePoller(processPoller_);
    runtime_->removeFramePoller(printPoller_);
    runtime_->removeOutsideWork(printWork_);
}

void Terminal::addScreens(std::function<void(AppContext&)> registrar) {
    registrars_.push_back(std::move(registrar));
}

void Terminal::start() {
    registerScreens(*context_);
    for (const auto& registrar : registrars_) registrar(*context_);
    runtime_->openScreen(screens::kLogin);
    // Applied at once so that currentScreen() below is already the login screen for the
    // demonstration to attach to.
    runtime_->applyPendingScreen();
    if (context_->settings.has("demo.folder")) {
        // The template demonstration lives on the login screen when a folder is set for it.
        if (Screen* login = runtime_->currentScreen()) {
            login->addObject(
                std::make_unique<DemoScript>(*context_, context_->settings.get("demo.folder")));
        }
    }
}

}  // namespace dd
