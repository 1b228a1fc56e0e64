#include "app/FrameDriver.h"

#include <QGuiApplication>

#include "app/ScreenBridge.h"
#include "shell/Terminal.h"

namespace dd {

FrameDriver::FrameDriver(Terminal& terminal, ScreenBridge& bridge, QObject* parent)
    : QObject(parent),
      terminal_(terminal),
      bridge_(bridge),
      awake_(QStringLiteral("xdg-screensaver"), QGuiApplication::platformName()),
      http_(terminal.runtime(), [this] { bridge_.sync(); }) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kFrameIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &FrameDriver::onTimer);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &FrameDriver::applicationStateChanged);
}

void FrameDriver::attachWindow(QWindow* window) {
    if (window_ == window) return;
    if (window_) disconnect(window_, nullptr, this, nullptr);
    window_ = window;
    if (!window) return;
    connect(window, &QWindow::widthChanged, this, &FrameDriver::updateDisplay);
    connect(window, &QWindow::heightChanged, this, &FrameDriver::updateDisplay);
    updateDisplay();
}

void FrameDriver::start() {
    bridge_.sync();
    clock_.start();
    timer_.start();
}

void FrameDriver::onTimer() {
    // The real time since the last frame, however late the timer fired.
    const double dt = static_cast<double>(clock_.nsecsElapsed()) / 1e9;
    clock_.restart();
    frame(dt);
}

void FrameDriver::frame(double dt) {
    terminal_.tick(dt);
    // Right after a frame's poll is a moment the client may have no transfer in flight.
    http_.attach();
    bridge_.sync();
    for (ScreenBridge* other : otherBridges_) other->sync();
    awake_.setRequested(terminal_.context().device.screenAwakeRequested());
    if (!terminal_.quitRequested()) return;
    timer_.stop();
    QCoreApplication::quit();
}

void FrameDriver::applicationStateChanged(Qt::ApplicationState state) {
    // Inactive (another window has the focus) is not a pause; only leaving the screen is.
    std::optional<bool> paused;
    if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden) paused = true;
    if (state == Qt::ApplicationActive) paused = false;
    if (!paused || paused == paused_) return;
    paused_ = paused;
    terminal_.runtime().setApplicationPaused(*paused);
    bridge_.sync();
}

void FrameDriver::updateDisplay() {
    if (!window_) return;
    DisplayInfo& display = terminal_.context().display;
    const auto width = static_cast<float>(window_->width());
    const auto height = static_cast<float>(window_->height());
    if (display.width == width && display.height == height) return;
    display.width = width;
    display.height = height;
    // A desktop window has no cut-outs: the whole window is safe.
    display.safeArea = SafeArea{0, 0, width, height};
}

}  // namespace dd
