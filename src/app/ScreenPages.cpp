/*
 * Turns a screen name into the URL of its QML file in one folder, or of the ScreenUnavailable page
 * when hasPage() finds no such file.
 */
#include "app/ScreenPages.h"

#include <QFile>
#include <QRegularExpression>

namespace dd {

ScreenPages::ScreenPages(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

QUrl ScreenPages::urlOf(const QString& resourcePath) {
    if (resourcePath.startsWith(QLatin1Char(':'))) {
        // Qt's file classes write a resource as ":/a.qml", but a URL needs "qrc:/a.qml".
        return QUrl(QStringLiteral("qrc") + resourcePath);
    }
    return QUrl::fromLocalFile(resourcePath);
}

bool ScreenPages::hasPage(const QString& screenName) const {
    // Screen names are plain words; anything else must not reach the file system as a path.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!plainName.match(screenName).hasMatch()) return false;
    return QFile::exists(folder_ + QLatin1Char('/') + screenName + QStringLiteral(".qml"));
}

QUrl ScreenPages::pageFor(const QString& screenName) const {
    // An empty name means that no screen is open, so it gets an empty URL and not the fallback
    // page.
    if (screenName.isEmpty()) return {};
    const QString page = hasPage(screenName) ? screenName : QStringLiteral("ScreenUnavailable");
    return urlOf(folder_ + QLatin1Char('/') + page + QStringLiteral(".qml"));
}

}  // namespace dd
