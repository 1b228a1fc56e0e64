#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "app/NodeProxy.h"

namespace dd {

class Runtime;

// Exposes the open screen's nodes to QML by path and forwards the operator's input to the
// runtime. After each frame sync() refreshes the proxies QML holds, skipping the work when the
// screen's tree did not change. It draws nothing and decides nothing: what a click means is the
// screen controller's, how a node looks is the QML's.
class ScreenBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString screenName READ screenName NOTIFY screenNameChanged)

  public:
    // The nodes a bridge shows: the open screen's root by default, or another tree kept in
    // step with it (the customer display's).
    using RootSource = std::function<const Node*()>;

    explicit ScreenBridge(Runtime& runtime, QObject* parent = nullptr);
    ScreenBridge(Runtime& runtime, RootSource root, QObject* parent = nullptr);

    // One proxy per path, owned by the bridge; the empty path is the screen's root.
    Q_INVOKABLE dd::NodeProxy* node(const QString& path);

    Q_INVOKABLE bool click(const QString& path);
    Q_INVOKABLE bool press(const QString& path);
    Q_INVOKABLE bool release(const QString& path);
    Q_INVOKABLE bool type(const QString& path, const QString& text);
    Q_INVOKABLE bool submit(const QString& path);
    Q_INVOKABLE bool choose(const QString& path, int index);
    Q_INVOKABLE bool setToggle(const QString& path, bool on);
    // A key by the core's name ("F2", "Up", "Space", "a").
    Q_INVOKABLE bool key(const QString& name);
    // A key as Qt reports it; false for keys the screens do not react to.
    Q_INVOKABLE bool keyPressed(int qtKey);
    // A key that the text field bound to `field` is about to take; true when it was the Enter
    // that ended a scanner's burst, which the core has handled (the field must not act on it).
    Q_INVOKABLE bool fieldKeyPressed(int qtKey, const QString& field);
    static QString keyName(int qtKey);

    const QString& screenName() const { return screenName_; }

    // Brings every proxy up to date with the open screen.
    void sync();

    // Paths QML asked for, and those of them the open screen had no node for when asked.
    QStringList requestedPaths() const;
    QStringList missingPaths() const;
    void clearRecords();

  signals:
    void screenNameChanged();

  private:
    void noteMissing(const QString& path);
    const Node* findNode(const QString& path) const;

    Runtime& runtime_;
    RootSource root_;
    QHash<QString, NodeProxy*> proxies_;
    QString screenName_;
    // The open screen as last synced; an address alone can be reused by the next screen, so
    // the root's tree revision (unique across trees) is compared too.
    const void* syncedScreen_ = nullptr;
    std::uint64_t syncedTreeRevision_ = 0;
    bool synced_ = false;
    QStringList requested_;
    QStringList missing_;
    QSet<QString> loggedMissing_;
};

}  // namespace dd
