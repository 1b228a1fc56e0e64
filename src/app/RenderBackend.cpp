#include "app/RenderBackend.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace dd {
namespace {

bool serverHas(xcb_connection_t* connection, const char* extension) {
    const auto cookie = xcb_query_extension(connection, std::strlen(extension), extension);
    const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
        xcb_query_extension_reply(connection, cookie, nullptr), &std::free);
    return reply && reply->present;
}

// An X server that offers no direct rendering (Xvfb, a remote display) leaves OpenGL to a
// software rasteriser in the client. Asking the server costs nothing, where creating a context
// to ask the driver would load the rasteriser itself. Other window systems bring their GPU.
bool openGlIsSoftware() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return false;
    xcb_connection_t* connection = x11->connection();
    return !serverHas(connection, "DRI3") && !serverHas(connection, "DRI2") &&
           !serverHas(connection, "NV-GLX");
}

}  // namespace

QString chooseRenderBackend(const QString& setting) {
    const bool software = setting == QLatin1String("software") ||
                          (setting != QLatin1String("gl") && openGlIsSoftware());
    if (!software) return QStringLiteral("gl");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return QStringLiteral("software");
}

}  // namespace dd
