#pragma once

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <unordered_map>

#include "platform/HttpClient.h"

namespace dd {

class Runtime;

// Wakes the front end on the HTTP transfers' own sockets and time-outs, so a reply's task
// resumes as soon as the reply is in, on the UI thread, rather than at the next frame. The
// client takes the watch only at a moment with no transfer in flight; until then, and for a
// client that cannot be watched, the frames poll it as before.
class HttpWakeup final : public QObject, public HttpSocketWatcher {
    Q_OBJECT

  public:
    // `delivered` runs after each wake-up that resumed a task (the bridge's sync).
    HttpWakeup(Runtime& runtime, std::function<void()> delivered, QObject* parent = nullptr);
    HttpWakeup(const HttpWakeup&) = delete;
    HttpWakeup& operator=(const HttpWakeup&) = delete;
    ~HttpWakeup() override;

    // Offers the watch to the runtime's client; true once it is taken (then a no-op).
    bool attach();
    bool attached() const { return attached_; }

    void watchSocket(int socket, int interest) override;
    void scheduleTimeout(long milliseconds) override;
    void handBackSoon() override;

  private:
    struct Watch {
        QPointer<QSocketNotifier> read;
        QPointer<QSocketNotifier> write;
    };
    QSocketNotifier* notifierFor(int socket, QSocketNotifier::Type type, int ready);
    static void drop(QPointer<QSocketNotifier>& notifier);
    void wake(int socket, int ready);
    void timedOut();
    void deliver();

    Runtime& runtime_;
    std::function<void()> delivered_;
    std::unordered_map<int, Watch> watches_;
    QTimer timeout_;
    bool attached_ = false;
};

}  // namespace dd
