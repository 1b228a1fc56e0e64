#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

// One Qt application for every test, on the offscreen platform unless the environment says
// otherwise, with a private runtime folder that Qt accepts without a warning.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    if (runtimeDir.isEmpty()) {
        runtimeDir = QDir::tempPath().toUtf8() + "/drawdesk-app-tests-runtime";
        qputenv("XDG_RUNTIME_DIR", runtimeDir);
    }
    QDir().mkpath(QString::fromUtf8(runtimeDir));
    QFile::setPermissions(QString::fromUtf8(runtimeDir),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
