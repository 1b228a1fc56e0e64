#pragma once

#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace dd {

class ScreenBridge;
class ScreenPages;

// Loads the terminal's window (Main.qml) into `engine` over the bridge and the page table; null
// when it could not be loaded.
QQuickWindow* loadMainWindow(QQmlApplicationEngine& engine, ScreenBridge& bridge,
                             ScreenPages& pages, bool windowed);

}  // namespace dd
