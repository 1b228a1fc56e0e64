#include "app/CustomerWindow.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/Log.h"

namespace dd {

CustomerWindow::CustomerWindow(QQuickWindow* window, int screenNumber, QObject* parent)
    : QObject(parent), window_(window), screenNumber_(screenNumber) {
    // Queued: a screen that goes away is still listed while its removal is announced.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &CustomerWindow::place,
            Qt::QueuedConnection);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &CustomerWindow::place,
            Qt::QueuedConnection);
    place();
}

void CustomerWindow::place() {
    placeAmong(QGuiApplication::screens());
}

void CustomerWindow::placeAmong(const QList<QScreen*>& screens) {
    if (!window_) return;
    if (screenNumber_ >= screens.size()) {
        if (!missing_) {
            Log::write("customer display: no screen " + std::to_string(screenNumber_) +
                       "; the display opens when it is plugged in");
        }
        missing_ = true;
        window_->hide();
        return;
    }
    QScreen* screen = screens.at(screenNumber_);
    if (placed() && window_->screen() == screen) return;
    missing_ = false;
    window_->setScreen(screen);
    window_->setGeometry(screen->geometry());
    // Shown without asking for the focus: the keyboard (and a scanner) stays with the
    // retailer's window.
    window_->setWindowStates(Qt::WindowFullScreen);
    window_->setVisible(true);
    Log::write("customer display: on screen " + std::to_string(screenNumber_) + " (" +
               screen->name().toStdString() + ")");
}

bool CustomerWindow::placed() const {
    return window_ && window_->isVisible();
}

}  // namespace dd
