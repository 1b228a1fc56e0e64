// Opens one screen in the terminal's window as the program does (same pages, same render
// backend choice, the frame driver), signed in as the demo retailer against a back office that
// never answers, lets it run a few seconds, and prints the process's memory:
//   SCREEN BACKEND rss_kB anon_kB file_kB threads
// Usage: bench_app_memory SCREEN [auto|gl|software] [seconds]

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "app/FrameDriver.h"
#include "app/MainWindow.h"
#include "app/RenderBackend.h"
#include "app/ScreenBridge.h"
#include "app/ScreenPages.h"
#include "chipboard/ChipboardScreens.h"
#include "lottery/LotteryScreens.h"
#include "platform/Runtime.h"
#include "platform/Settings.h"
#include "shell/Terminal.h"

namespace {

// Takes connections and never answers, so a screen that calls the server stays open.
int silentListener(unsigned short& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (fd < 0 || ::bind(fd, generic, length) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, generic, &length) != 0) {
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

std::map<std::string, long> statusFields() {
    std::map<std::string, long> fields;
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    std::string rest;
    while (status >> key) {
        if (status >> value) fields[key] = value;
        status.clear();
        std::getline(status, rest);
    }
    return fields;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: bench_app_memory SCREEN [auto|gl|software] [seconds]\n";
        return 2;
    }
    const std::string screen = argv[1];
    const QString backendSetting = QString::fromLatin1(argc > 2 ? argv[2] : "auto");
    const int seconds = argc > 3 ? std::stoi(argv[3]) : 4;

    unsigned short port = 0;
    const int listener = silentListener(port);
    if (listener < 0) {
        std::cerr << "bench_app_memory: no loopback socket\n";
        return 1;
    }
    const auto scratch = std::filesystem::temp_directory_path() /
                         ("drawdesk-app-memory-" + std::to_string(::getpid()));
    dd::Settings settings;
    for (const char* folder : {"private", "data", "desktop"}) {
        settings.set(std::string("folders.") + folder, (scratch / folder).string());
    }
    settings.set("app.productName", "drawdesk-app-memory-" + std::to_string(::getpid()));
    settings.set("backoffice", "http://127.0.0.1:" + std::to_string(port));
    dd::Terminal terminal(std::move(settings));
    terminal.addScreens(dd::registerChipboardScreens);
    terminal.addScreens(dd::registerLotteryScreens);
    terminal.start();
    terminal.context().state.login.logedId = "1001";
    terminal.context().state.mainMoney = 25400;
    if (!terminal.runtime().openScreen(screen)) {
        std::cerr << "bench_app_memory: no screen " << screen << '\n';
        return 2;
    }
    terminal.runtime().applyPendingScreen();

    QGuiApplication app(argc, argv);
    const QString backend = dd::chooseRenderBackend(backendSetting);
    dd::ScreenBridge bridge(terminal.runtime());
    dd::ScreenPages pages;
    dd::FrameDriver driver(terminal, bridge);
    bridge.sync();
    QQmlApplicationEngine engine;
    QQuickWindow* window = dd::loadMainWindow(engine, bridge, pages, true);
    if (!window) return 1;
    driver.attachWindow(window);
    driver.start();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    QGuiApplication::exec();

    // Flushed at once: a 3D view may crash Qt 6.4 as the window is torn down after this.
    const auto shown = terminal.runtime().currentScreen();
    auto fields = statusFields();
    std::cout << (shown ? shown->name() : std::string("-")) << ' ' << backend.toStdString() << ' '
              << fields["VmRSS:"] << ' ' << fields["RssAnon:"] << ' ' << fields["RssFile:"] << ' '
              << fields["Threads:"] << std::endl;
    ::close(listener);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return 0;
}
