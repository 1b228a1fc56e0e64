#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/ScreenBridge.h"
#include "app/ScreenPages.h"
#include "chipboard/ChipboardScreens.h"
#include "lottery/LotteryScreens.h"
#include "platform/Runtime.h"
#include "platform/Settings.h"
#include "shell/Terminal.h"
#include "support/FakeHttpClient.h"
#include "support/TempFolder.h"

// What the page tests share: the window of Main.qml over a terminal's screens, a back office that
// never answers, and the helpers to drive frames and look at the drawn page.
namespace dd::apptest {

// Collects every warning Qt writes while it lives: a page that loads with one is broken.
class WarningRecorder {
  public:
    WarningRecorder() {
        active_ = this;
        previous_ = qInstallMessageHandler(&WarningRecorder::handle);
    }
    WarningRecorder(const WarningRecorder&) = delete;
    WarningRecorder& operator=(const WarningRecorder&) = delete;
    ~WarningRecorder() {
        qInstallMessageHandler(previous_);
        active_ = nullptr;
    }
    const QStringList& warnings() const { return warnings_; }

  private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtDebugMsg || type == QtInfoMsg || !active_) return;
        active_->warnings_.push_back(QString::fromLatin1(context.category) + ": " + text);
    }

    static inline WarningRecorder* active_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    QStringList warnings_;
};

// Every item drawn in a window; repeated items have no object parent to find them by.
inline QList<QQuickItem*> itemsOf(const QQuickWindow* window) {
    QList<QQuickItem*> found;
    if (!window) return found;
    QList<QQuickItem*> pending{window->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeLast();
        found.push_back(item);
        pending.append(item->childItems());
    }
    return found;
}

// The window of Main.qml over a bridge, as the program builds it.
class MainWindow {
  public:
    explicit MainWindow(ScreenBridge& bridge) {
        engine_->rootContext()->setContextProperty(QStringLiteral("core"), &bridge);
        engine_->rootContext()->setContextProperty(QStringLiteral("pages"), &pages_);
        engine_->setInitialProperties({{QStringLiteral("windowed"), true}});
        engine_->load(QUrl(QStringLiteral("qrc:/drawdesk/qml/Main.qml")));
        if (!engine_->rootObjects().isEmpty()) {
            window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().constFirst());
        }
        QCoreApplication::processEvents();
    }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow() {
        engine_.reset();
        // The scene graph lets go of its textures through deferred deletes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    QQuickWindow* window() const { return window_; }
    // The root item of the page the loader shows.
    QObject* page() const {
        if (!window_) return nullptr;
        auto* loader = window_->findChild<QQuickItem*>(QStringLiteral("page"));
        return loader ? loader->property("item").value<QObject*>() : nullptr;
    }
    template <class T>
    T* find(const QString& objectName) const {
        return window_ ? window_->findChild<T*>(objectName) : nullptr;
    }
    QList<QQuickItem*> items() const { return itemsOf(window_); }
    QQuickItem* item(const QString& objectName) const {
        for (QQuickItem* candidate : items()) {
            if (candidate->objectName() == objectName) return candidate;
        }
        return nullptr;
    }
    // The left button going down or up over the middle of a page item, as a finger would.
    void mouse(QEvent::Type type, const QQuickItem* item) {
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, window_->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QGuiApplication::sendEvent(window_, &event);
    }
    void tap(const QQuickItem* item) {
        mouse(QEvent::MouseButtonPress, item);
        mouse(QEvent::MouseButtonRelease, item);
    }
    void press(int key, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QGuiApplication::sendEvent(window_, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QGuiApplication::sendEvent(window_, &up);
    }

  private:
    ScreenPages pages_;
    std::unique_ptr<QQmlApplicationEngine> engine_ = std::make_unique<QQmlApplicationEngine>();
    QQuickWindow* window_ = nullptr;
};

inline std::string uniqueProductName() {
    static std::atomic<int> counter{0};
    return "drawdesk-apptest-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

inline QString outputFolder() {
    const QByteArray configured = qgetenv("DRAWDESK_TEST_OUTPUT");
    const QString folder =
        configured.isEmpty() ? QStringLiteral("test-output") : QString::fromUtf8(configured);
    QDir().mkpath(folder);
    return folder;
}

// Lets the page's own animations run for a while of wall-clock time.
inline void letAnimationsRun(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// Not blank: many colours, and a fair share of pixels away from the background.
inline void expectDrawn(const QImage& image) {
    ASSERT_FALSE(image.isNull());
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    QSet<QRgb> colours;
    int different = 0;
    int samples = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            const QRgb pixel = image.pixel(x, y);
            colours.insert(pixel);
            ++samples;
            if (pixel != background) ++different;
        }
    }
    EXPECT_GT(colours.size(), 50);
    EXPECT_GT(different, samples / 50);
}

class PageFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings settings;
        for (const char* folder : {"private", "data", "desktop"}) {
            settings.set(std::string("folders.") + folder, (temp.path() / folder).string());
        }
        settings.set("app.productName", uniqueProductName());
        settings.set("backoffice", "http://127.0.0.1:9");
        configure(settings);
        // Its calls never end: a screen that calls the back office on opening stays open,
        // waiting, however long a slow machine takes to draw it (a silent server would let the
        // calls' time-outs fall in the middle of the test).
        terminal = std::make_unique<Terminal>(std::move(settings), nullptr,
                                              std::make_unique<test::FakeHttpClient>());
        terminal->addScreens(registerChipboardScreens);
        terminal->addScreens(registerLotteryScreens);
        terminal->start();
        // What a signed-in retailer would see.
        terminal->context().state.login.logedId = "R1001";
        terminal->context().state.mainMoney = 25400;
    }

    // A test's own settings, before the terminal starts.
    virtual void configure(Settings&) {}

    void open(const std::string& screen) {
        ASSERT_TRUE(terminal->runtime().openScreen(screen)) << screen;
        terminal->runtime().applyPendingScreen();
        ASSERT_EQ(terminal->runtime().currentScreen()->name(), screen);
    }

    void frames(ScreenBridge& bridge, int count) {
        for (int i = 0; i < count; ++i) {
            terminal->tick(1.0 / 60);
            bridge.sync();
            QCoreApplication::processEvents();
        }
    }

    // The page of the open screen in a 1280 x 800 window, for a test to work it.
    std::unique_ptr<MainWindow> show(ScreenBridge& bridge) {
        bridge.sync();
        auto main = std::make_unique<MainWindow>(bridge);
        if (main->window()) main->window()->resize(1280, 800);
        frames(bridge, 3);
        return main;
    }
    Node& root() { return terminal->runtime().currentScreen()->root(); }

    // A screen opened and its page drawn in a 1280 x 800 window; the window is null when the
    // screen or its page did not open (the test's failure says why).
    struct ShownPage {
        std::unique_ptr<ScreenBridge> bridge;
        std::unique_ptr<MainWindow> main;
    };
    ShownPage openPage(const std::string& screen) {
        ShownPage shown;
        open(screen);
        if (::testing::Test::HasFatalFailure()) return shown;
        shown.bridge = std::make_unique<ScreenBridge>(terminal->runtime());
        shown.main = show(*shown.bridge);
        EXPECT_NE(shown.main->window(), nullptr) << screen;
        return shown;
    }

    test::TempFolder temp;
    std::unique_ptr<Terminal> terminal;
};

}  // namespace dd::apptest
