/*
 * Gives QML one lasting NodeProxy per path and passes input on to the runtime. node() creates a
 * proxy on first use and binds it to whatever findNode() returns, null included; sync() binds them
 * again once the root or its tree revision has changed. An input method that reaches the runtime
 * calls sync() before returning, so QML sees a change of screen at once. root_ decides which tree
 * is shown, while the screen name comes from the runtime's current screen either way.
 */
#include "app/ScreenBridge.h"

#include <QQmlEngine>
#include <iostream>
#include <string>

#include "platform/Key.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"

namespace dd {

ScreenBridge::ScreenBridge(Runtime& runtime, QObject* parent)
    : ScreenBridge(
          runtime,
          [&runtime]() -> const Node* {
              const Screen* screen = runtime.currentScreen();
              return screen ? &screen->root() : nullptr;
          },
          parent) {}

ScreenBridge::ScreenBridge(Runtime& runtime, RootSource root, QObject* parent)
    : QObject(parent), runtime_(runtime), root_(std::move(root)) {}

const Node* ScreenBridge::findNode(const QString& path) const {
    const Node* root = root_();
    if (!root || path.isEmpty()) return root;
    return root->find(path.toStdString());
}

NodeProxy* ScreenBridge::node(const QString& path) {
    if (!requested_.contains(path)) requested_.push_back(path);
    const Node* found = findNode(path);
    if (!found) noteMissing(path);

    // A reference into the hash: assigning to it below also registers the new proxy. An existing
    // proxy is returned as it is, since rebinding is sync()'s work.
    NodeProxy*& proxy = proxies_[path];
    if (!proxy) {
        proxy = new NodeProxy(path, this);
        // Keeps the QML garbage collector from deleting a proxy that proxies_ still points to.
        QQmlEngine::setObjectOwnership(proxy, QQmlEngine::CppOwnership);
        proxy->bind(found);
    }
    return proxy;
}

void ScreenBridge::noteMissing(const QString& path) {
    // missing_ starts afresh after clearRecords(), but loggedMissing_ does not, so a path is
    // reported once per screen name however often it is asked for.
    if (!missing_.contains(path)) missing_.push_back(path);
    const QString where = screenName_ + QLatin1Char(':') + path;
    if (loggedMissing_.contains(where)) return;
    loggedMissing_.insert(where);
    std::cerr << "drawdesk: screen \"" << screenName_.toStdString() << "\" has no node \""
              << path.toStdString() << "\"\n";
}

void ScreenBridge::sync() {
    Screen* screen = runtime_.currentScreen();
    const Node* root = root_();
    const std::uint64_t treeRevision = root ? root->treeRevision() : 0;
    // synced_ lets the first call through even without a screen, when a null root and revision 0
    // would equal the fields' initial values.
    if (synced_ && root == syncedScreen_ && treeRevision == syncedTreeRevision_) return;
    synced_ = true;
    syncedScreen_ = root;
    syncedTreeRevision_ = treeRevision;

    for (auto it = proxies_.cbegin(); it != proxies_.cend(); ++it) {
        it.value()->bind(findNode(it.key()));
    }
    // Proxies first: the page that the new name loads reads them at once.
    const QString name = screen ? QString::fromStdString(screen->name()) : QString();
    // A new tree under the same name has its proxies rebound above but sends no signal, so the
    // page is not told to change.
    if (name == screenName_) return;
    screenName_ = name;
    emit screenNameChanged();
}

bool ScreenBridge::click(const QString& path) {
    const bool handled = runtime_.click(path.toStdString());
    sync();
    return handled;
}

bool ScreenBridge::press(const QString& path) {
    const bool handled = runtime_.pointerDown(path.toStdString());
    sync();
    return handled;
}

bool ScreenBridge::release(const QString& path) {
    const bool handled = runtime_.pointerUp(path.toStdString());
    sync();
    return handled;
}

bool ScreenBridge::type(const QString& path, const QString& text) {
    const NodeProxy* proxy = proxies_.value(path);
    // Text the node already holds is not sent, so a field that echoes a value it was just given
    // does not count as typing. A path without a proxy skips this test and goes straight to the
    // runtime.
    if (proxy && proxy->exists() && proxy->text() == text) return false;
    const bool handled = runtime_.type(path.toStdString(), text.toStdString());
    sync();
    return handled;
}

bool ScreenBridge::submit(const QString& path) {
    const bool handled = runtime_.submit(path.toStdString());
    sync();
    return handled;
}

bool ScreenBridge::choose(const QString& path, int index) {
    const NodeProxy* proxy = proxies_.value(path);
    // As in type(): choosing the current index again sends nothing and returns false.
    if (proxy && proxy->exists() && proxy->index() == index) return false;
    const bool handled = runtime_.choose(path.toStdString(), index);
    sync();
    return handled;
}

bool ScreenBridge::setToggle(const QString& path, bool on) {
    const NodeProxy* proxy = proxies_.value(path);
    if (proxy && proxy->exists() && proxy->on() == on) return false;
    const bool handled = runtime_.setToggle(path.toStdString(), on);
    sync();
    return handled;
}

// True means that the name was a known key, not that the screen reacted to it.
bool ScreenBridge::key(const QString& name) {
    Key parsed;
    if (!Key::parse(name.toStdString(), parsed)) return false;
    // The screen hears the key now and its per-frame logic on the next frame.
    runtime_.keyDown(parsed);
    sync();
    return true;
}

bool ScreenBridge::keyPressed(int qtKey) {
    const QString name = keyName(qtKey);
    return !name.isEmpty() && key(name);
}

bool ScreenBridge::fieldKeyPressed(int qtKey, const QString& field) {
    Key parsed;
    if (!Key::parse(keyName(qtKey).toStdString(), parsed)) return false;
    // Unlike key(), this returns the runtime's own answer, which tells the field whether to leave
    // the key alone.
    const bool handled = runtime_.keyInField(parsed, field.toStdString());
    sync();
    return handled;
}

// Keys without a case here, such as F1, F4 and F12, give an empty name, which keyPressed() turns
// into false. Return and the keypad's Enter share one name.
QString ScreenBridge::keyName(int qtKey) {
    switch (qtKey) {
        case Qt::Key_F2:
            return QStringLiteral("F2");
        case Qt::Key_F3:
            return QStringLiteral("F3");
        case Qt::Key_F5:
            return QStringLiteral("F5");
        case Qt::Key_F6:
            return QStringLiteral("F6");
        case Qt::Key_F7:
            return QStringLiteral("F7");
        case Qt::Key_F8:
            return QStringLiteral("F8");
        case Qt::Key_F9:
            return QStringLiteral("F9");
        case Qt::Key_F10:
            return QStringLiteral("F10");
        case Qt::Key_F11:
            return QStringLiteral("F11");
        case Qt::Key_Up:
            return QStringLiteral("Up");
        case Qt::Key_Down:
            return QStringLiteral("Down");
        case Qt::Key_Left:
            return QStringLiteral("Left");
        case Qt::Key_Right:
            return QStringLiteral("Right");
        case Qt::Key_Space:
            return QStringLiteral("Space");
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QStringLiteral("Enter");
        case Qt::Key_Escape:
            return QStringLiteral("Escape");
        case Qt::Key_Backspace:
            return QStringLiteral("Backspace");
        default:
            break;
    }
    // Qt's codes for these keys equal their character codes, so the code converts directly: Key_A
    // is 0x41, which is "A" and becomes "a".
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        // The key code, not the text: a shifted or composed letter is still its key.
        return QString(QChar(qtKey)).toLower();
    }
    return {};
}

QStringList ScreenBridge::requestedPaths() const {
    return requested_;
}

QStringList ScreenBridge::missingPaths() const {
    return missing_;
}

void ScreenBridge::clearRecords() {
    requested_.clear();
    missing_.clear();
}

}  // namespace dd
