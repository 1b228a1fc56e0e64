/*
 * Runs an outside program with the argument "reset" when a request begins and again on timer ticks
 * until the request ends. setRequested() controls the timer, and reset() starts the child process,
 * whose signal handlers clear running_ again. Once the program is not found or fails to start,
 * missing_ stays set, and later requests are recorded without starting anything.
 */
#include "app/ScreenAwakeKeeper.h"

#include <QProcess>
#include <QStandardPaths>

namespace dd {

ScreenAwakeKeeper::ScreenAwakeKeeper(QString program, QString platformName, QObject* parent)
    : QObject(parent), program_(std::move(program)), desktop_(isDesktopSession(platformName)) {
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &ScreenAwakeKeeper::reset);
}

bool ScreenAwakeKeeper::isDesktopSession(const QString& platformName) {
    return platformName == QLatin1String("xcb") ||
           platformName.startsWith(QLatin1String("wayland"));
}

void ScreenAwakeKeeper::setRequested(bool requested) {
    if (requested == requested_) return;
    requested_ = requested;
    if (!requested) {
        timer_.stop();
        return;
    }
    if (!desktop_ || missing_) return;
    if (QStandardPaths::findExecutable(program_).isEmpty()) {
        missing_ = true;
        return;
    }
    // The timer's first tick comes a full interval from now, so the first reset is sent by hand.
    timer_.start();
    reset();
}

void ScreenAwakeKeeper::reset() {
    // One at a time: a tool that hangs must not pile up processes.
    if (running_) return;
    auto* process = new QProcess(this);
    connect(process, &QProcess::finished, this, [this, process] {
        running_ = false;
        process->deleteLater();
    });
    // Qt emits no finished() for a process that failed to start, so this handler must clear
    // running_ and free the process itself.
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        running_ = false;
        missing_ = true;
        timer_.stop();
        process->deleteLater();
    });
    running_ = true;
    ++resetsStarted_;
    process->start(program_, {QStringLiteral("reset")});
}

}  // namespace dd
