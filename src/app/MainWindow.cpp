/*
 * Hands the bridge and the page table to QML, loads the main page and returns its root window.
 */
#include "app/MainWindow.h"

#include <QQmlContext>

#include "app/ScreenBridge.h"
#include "app/ScreenPages.h"

namespace dd {

QQuickWindow* loadMainWindow(QQmlApplicationEngine& engine, ScreenBridge& bridge,
                             ScreenPages& pages, bool windowed) {
    // Set before load(), because the page's bindings are evaluated while it is being created.
    engine.rootContext()->setContextProperty(QStringLiteral("core"), &bridge);
    engine.rootContext()->setContextProperty(QStringLiteral("pages"), &pages);
    engine.setInitialProperties({{QStringLiteral("windowed"), windowed}});
    engine.load(ScreenPages::urlOf(QStringLiteral(":/drawdesk/qml/Main.qml")));
    if (engine.rootObjects().isEmpty()) return nullptr;
    return qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
}

}  // namespace dd
