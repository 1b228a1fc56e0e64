#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QScreen>

namespace dd {

// Keeps the customer display's window full screen on the screen the settings name. When that
// screen is not there (never plugged in, or unplugged while the terminal runs) the window is
// hidden and the terminal goes on; when screens come or go it is placed again, so it reopens
// once the screen returns. What the window shows is its QML's.
class CustomerWindow : public QObject {
    Q_OBJECT

  public:
    CustomerWindow(QQuickWindow* window, int screenNumber, QObject* parent = nullptr);

    // Shows the window on its screen, or hides it when there is none.
    void place();
    // The same with the screens as given, in the window system's order.
    void placeAmong(const QList<QScreen*>& screens);
    bool placed() const;

  private:
    QPointer<QQuickWindow> window_;
    int screenNumber_;
    // Said once in the log until the screen is there again.
    bool missing_ = false;
};

}  // namespace dd
