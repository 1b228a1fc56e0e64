#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <optional>
#include <vector>

#include "app/HttpWakeup.h"
#include "app/ScreenAwakeKeeper.h"

namespace dd {

class Terminal;
class ScreenBridge;

// Runs the terminal's frames from a Qt timer at about 60 Hz with the measured frame time, then
// brings the bridge up to date; between frames, HTTP replies are handled as their sockets wake
// the loop. It also feeds the core what only the window system knows: the
// window's size, the application being suspended or resumed, and the screen-awake request, and
// ends the Qt application when the core asks to quit. What happens in a frame is the core's.
class FrameDriver : public QObject {
    Q_OBJECT

  public:
    FrameDriver(Terminal& terminal, ScreenBridge& bridge, QObject* parent = nullptr);

    void attachWindow(QWindow* window);
    // Another bridge brought up to date after every frame (the customer display's).
    void syncAlso(ScreenBridge& bridge) { otherBridges_.push_back(&bridge); }
    void start();
    // One frame of dt seconds, as the timer runs it.
    void frame(double dt);
    bool running() const { return timer_.isActive(); }

    static constexpr int kFrameIntervalMs = 16;

  private:
    void onTimer();
    void applicationStateChanged(Qt::ApplicationState state);
    void updateDisplay();

    Terminal& terminal_;
    ScreenBridge& bridge_;
    std::vector<ScreenBridge*> otherBridges_;
    QTimer timer_;
    QElapsedTimer clock_;
    QPointer<QWindow> window_;
    ScreenAwakeKeeper awake_;
    HttpWakeup http_;
    std::optional<bool> paused_;
};

}  // namespace dd
