#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace dd {

// Finds the QML page of a screen by the screen's name among the pages built into the program,
// and a plain "not available" page for a screen that has none yet. What a page shows is the
// page's.
class ScreenPages : public QObject {
    Q_OBJECT

  public:
    explicit ScreenPages(QString folder = QStringLiteral(":/drawdesk/qml/screens"),
                         QObject* parent = nullptr);

    Q_INVOKABLE QUrl pageFor(const QString& screenName) const;
    Q_INVOKABLE bool hasPage(const QString& screenName) const;

    static QUrl urlOf(const QString& resourcePath);

  private:
    QString folder_;
};

}  // namespace dd
