#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace dd {

// Keeps a desktop session's screen from blanking while the terminal asks for it, by telling the
// screen saver every 50 seconds that the user is active (`xdg-screensaver reset`, started without
// a shell). Whether the screen should stay awake is the core's; a machine without the tool, or
// a session that is not an X11 or Wayland desktop, is left alone.
class ScreenAwakeKeeper : public QObject {
    Q_OBJECT

  public:
    ScreenAwakeKeeper(QString program, QString platformName, QObject* parent = nullptr);

    void setRequested(bool requested);
    bool requested() const { return requested_; }
    // Whether the reset is being sent: requested, on a desktop session, and the tool exists.
    bool active() const { return timer_.isActive(); }
    int resetsStarted() const { return resetsStarted_; }
    bool resetRunning() const { return running_; }

    static constexpr int kIntervalMs = 50'000;
    static bool isDesktopSession(const QString& platformName);

  private:
    void reset();

    QString program_;
    bool desktop_;
    bool requested_ = false;
    bool missing_ = false;
    bool running_ = false;
    int resetsStarted_ = 0;
    QTimer timer_;
};

}  // namespace dd
