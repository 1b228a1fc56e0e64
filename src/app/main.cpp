/*
 * Starts the program: reads the command line and settings, opens an optional shared clock, builds
 * the Terminal with two sets of screens, then runs either a headless script or the Qt windows. The
 * headless path branches off before terminal.start(), since its driver makes that call. The window
 * path starts the terminal first and may quit before any Qt application object exists. Exit code 2
 * reports bad arguments, a missing settings file or an unusable clock file; 1 reports a second
 * copy or a main window that did not load.
 */
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CustomerWindow.h"
#include "app/FrameDriver.h"
#include "app/LaunchOptions.h"
#include "app/MainWindow.h"
#include "app/RenderBackend.h"
#include "app/ScreenBridge.h"
#include "app/ScreenPages.h"
#include "chipboard/ChipboardScreens.h"
#include "lottery/LotteryScreens.h"
#include "platform/ClockFile.h"
#include "platform/FileClock.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "shell/CustomerDisplay.h"
#include "shell/HeadlessDriver.h"
#include "shell/Terminal.h"

namespace {

// The settings file first, then --set overrides, then --backoffice.
std::optional<dd::Settings> loadSettings(const dd::LaunchOptions& options) {
    const std::string file =
        options.settingsFile ? *options.settingsFile : dd::LaunchOptions::defaultSettingsFile();
    // Only a file named on the command line must exist.
    if (options.settingsFile && !std::filesystem::exists(file)) {
        std::cerr << "drawdesk: " << file << ": no such settings file\n";
        return std::nullopt;
    }
    std::string error;
    // An empty path gives default settings. A load error is printed but does not stop the start:
    // the program goes on with whatever load() returned.
    dd::Settings settings = file.empty() ? dd::Settings() : dd::Settings::load(file, &error);
    if (!error.empty()) std::cerr << "drawdesk: " << error << '\n';
    for (const auto& [key, value] : options.overrides) settings.set(key, value);
    if (options.backoffice) settings.set("backoffice", *options.backoffice);
    return settings;
}

int runWindow(int argc, char** argv, dd::Terminal& terminal, bool windowed) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("DrawDesk"));
    QGuiApplication::setApplicationVersion(QString::fromStdString(dd::Terminal::version()));
    const QString backend = dd::chooseRenderBackend(
        QString::fromStdString(terminal.context().settings.get("render.backend", "auto")));
    dd::Log::write("render backend: " + backend.toStdString());

    dd::ScreenBridge bridge(terminal.runtime());
    dd::ScreenPages pages;
    dd::FrameDriver driver(terminal, bridge);
    // Fills in the screen name before any QML is loaded, so the main window finds it on its first
    // read.
    bridge.sync();

    // Declared before the engine, which must go first: its windows hold the bridges' proxies.
    std::unique_ptr<dd::CustomerDisplay> customer;
    // Locals are destroyed in reverse order: the engine, the customer window, this bridge, and
    // last the display whose root the bridge's lambda reads. Keep the declarations in this order.
    std::unique_ptr<dd::ScreenBridge> customerBridge;
    std::unique_ptr<dd::CustomerWindow> customerWindow;
    QQmlApplicationEngine engine;
    QQuickWindow* window = dd::loadMainWindow(engine, bridge, pages, windowed);
    if (!window) {
        std::cerr << "drawdesk: the main window could not be loaded\n";
        return 1;
    }
    driver.attachWindow(window);

    // The customer display: a second view over the same core state, on a screen of its own.
    if (const auto screen = dd::CustomerDisplay::screenNumber(terminal.context().settings)) {
        customer =
            std::make_unique<dd::CustomerDisplay>(terminal.runtime(), terminal.context().state);
        // This bridge takes its nodes from the customer display's tree but shares the runtime with
        // the main one. The lambda refers to the pointer above, so customer has to be filled
        // before the first sync().
        customerBridge = std::make_unique<dd::ScreenBridge>(
            terminal.runtime(), [&customer]() -> const dd::Node* { return &customer->root(); });
        driver.syncAlso(*customerBridge);
        customerBridge->sync();
        // Must be set before load(), because the page's bindings are evaluated while it loads.
        engine.rootContext()->setContextProperty(QStringLiteral("customer"), customerBridge.get());
        // Initial properties apply to later loads too, so any that were set for the main window
        // are dropped here.
        engine.setInitialProperties({});
        engine.load(dd::ScreenPages::urlOf(QStringLiteral(":/drawdesk/qml/CustomerDisplay.qml")));
        auto* customerRoot = qobject_cast<QQuickWindow*>(engine.rootObjects().constLast());
        // The engine lists only root objects that loaded. With fewer than two, the last one is the
        // main window itself and must not be taken for the customer display. A failure here is
        // reported and the main window carries on alone.
        if (engine.rootObjects().size() < 2 || !customerRoot) {
            std::cerr << "drawdesk: the customer display could not be loaded\n";
        } else {
            customerWindow = std::make_unique<dd::CustomerWindow>(customerRoot, *screen);
        }
    }
    driver.start();
    return QGuiApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = dd::LaunchOptions::parse(args, &error);
    if (!options) {
        std::cerr << "drawdesk: " << error << '\n' << dd::LaunchOptions::usage();
        return 2;
    }
    if (options->version) {
        std::cout << "drawdesk " << dd::Terminal::version() << '\n';
        return 0;
    }
    auto settings = loadSettings(*options);
    if (!settings) return 2;

    dd::Log::setEchoToStderr(true);
    dd::Log::bindToCurrentThread();
    // A test's shared clock: both programs read it, the headless driver moves it.
    std::unique_ptr<dd::ClockFile> clockFile;
    if (options->clockFile) {
        std::string problem;
        clockFile =
            dd::ClockFile::open(*options->clockFile, std::chrono::system_clock::now(), problem);
        if (!clockFile) {
            std::cerr << "drawdesk: " << problem << '\n';
            return 2;
        }
    }
    // clockFile is declared before terminal and so is destroyed after it, which keeps it alive for
    // as long as the FileClock made from it. Without a clock file the terminal is given a null
    // clock.
    dd::Terminal terminal(std::move(*settings),
                          clockFile ? std::make_unique<dd::FileClock>(*clockFile) : nullptr);
    terminal.addScreens(dd::registerChipboardScreens);
    terminal.addScreens(dd::registerLotteryScreens);
    // The driver starts the terminal itself, so that a script sees the very first frame.
    if (options->headless) {
        return dd::runHeadlessScript(terminal, options->script, options->simulatedTime, std::cout,
                                     clockFile.get());
    }
    terminal.start();
    // A second copy of the terminal quits before it shows anything.
    if (terminal.anotherCopyRunning()) return 1;
    // A quit asked for during start() is a normal end, so it returns 0 and opens no window.
    if (terminal.quitRequested()) return 0;
    return runWindow(argc, argv, terminal, options->windowed);
}
