/*
 * Turns the client's socket interests and time-outs into Qt notifiers and one single-shot timer.
 * When either fires, the client is told first, and deliver() then has the runtime hand over the
 * replies and runs the callback if that resumed something. The notifiers are children of this
 * object and are kept per socket number until the client's interest in the socket ends.
 */
#include "app/HttpWakeup.h"

#include "platform/Runtime.h"

namespace dd {

HttpWakeup::HttpWakeup(Runtime& runtime, std::function<void()> delivered, QObject* parent)
    : QObject(parent), runtime_(runtime), delivered_(std::move(delivered)) {
    timeout_.setSingleShot(true);
    timeout_.setTimerType(Qt::PreciseTimer);
    connect(&timeout_, &QTimer::timeout, this, &HttpWakeup::timedOut);
}

HttpWakeup::~HttpWakeup() {
    // The client must stop calling this object before its members go.
    if (attached_) runtime_.httpClient().setSocketWatcher(nullptr);
    for (auto& [socket, watch] : watches_) {
        drop(watch.read);
        drop(watch.write);
    }
}

bool HttpWakeup::attach() {
    if (!attached_) attached_ = runtime_.httpClient().setSocketWatcher(this);
    return attached_;
}

void HttpWakeup::watchSocket(int socket, int interest) {
    if (interest == 0) {
        if (auto it = watches_.find(socket); it != watches_.end()) {
            drop(it->second.read);
            drop(it->second.write);
            watches_.erase(it);
        }
        return;
    }
    // A new socket gets an entry with two null notifiers. Going from Read to Read|Write keeps the
    // read notifier and adds only the other.
    Watch& watch = watches_[socket];
    if ((interest & Read) && !watch.read) {
        watch.read = notifierFor(socket, QSocketNotifier::Read, Read);
    } else if (!(interest & Read)) {
        drop(watch.read);
    }
    if ((interest & Write) && !watch.write) {
        watch.write = notifierFor(socket, QSocketNotifier::Write, Write);
    } else if (!(interest & Write)) {
        drop(watch.write);
    }
}

void HttpWakeup::scheduleTimeout(long milliseconds) {
    // Negative cancels the pending time-out, while 0 fires on the next turn of the loop.
    if (milliseconds < 0) {
        timeout_.stop();
        return;
    }
    timeout_.start(static_cast<int>(milliseconds));
}

void HttpWakeup::handBackSoon() {
    // Runs from the event loop once the caller has returned, so no task is resumed inside this
    // call.
    QTimer::singleShot(0, this, [this] { deliver(); });
}

QSocketNotifier* HttpWakeup::notifierFor(int socket, QSocketNotifier::Type type, int ready) {
    auto* notifier = new QSocketNotifier(socket, type, this);
    connect(notifier, &QSocketNotifier::activated, this,
            [this, socket, ready] { wake(socket, ready); });
    return notifier;
}

// A notifier may be the one whose signal is being handled, and its socket number may come
// back for a new connection at once: it goes quiet now and away later.
void HttpWakeup::drop(QPointer<QSocketNotifier>& notifier) {
    if (!notifier) return;
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
}

void HttpWakeup::wake(int socket, int ready) {
    runtime_.httpClient().socketReady(socket, ready);
    deliver();
}

void HttpWakeup::timedOut() {
    runtime_.httpClient().timeoutElapsed();
    deliver();
}

void HttpWakeup::deliver() {
    if (runtime_.deliverHttpReplies() && delivered_) delivered_();
}

}  // namespace dd
