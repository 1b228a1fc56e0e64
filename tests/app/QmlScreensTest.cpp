#include <gtest/gtest.h>

#include <unistd.h>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <atomic>
#include <memory>
#include <set>
#include <string>

#include "app/ScreenBridge.h"
#include "app/ScreenPages.h"
#include "platform/Runtime.h"
#include "platform/Settings.h"
#include "shell/Terminal.h"
#include "support/FakeHttpClient.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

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

std::string uniqueProductName() {
    static std::atomic<int> counter{0};
    return "drawdesk-apptest-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

QString outputFolder() {
    const QByteArray configured = qgetenv("DRAWDESK_TEST_OUTPUT");
    const QString folder =
        configured.isEmpty() ? QStringLiteral("test-output") : QString::fromUtf8(configured);
    QDir().mkpath(folder);
    return folder;
}

// Not blank: many colours, and a fair share of pixels away from the background.
void expectDrawn(const QImage& image) {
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

class QmlScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings settings;
        for (const char* folder : {"private", "data", "desktop"}) {
            settings.set(std::string("folders.") + folder, (temp.path() / folder).string());
        }
        settings.set("app.productName", uniqueProductName());
        settings.set("backoffice", "http://127.0.0.1:9");
        terminal = std::make_unique<Terminal>(std::move(settings));
        terminal->start();
        // What a signed-in retailer would see.
        terminal->context().state.login.logedId = "R1001";
        terminal->context().state.mainMoney = 25400;
    }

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

    // Loads the page of `screen` and checks it warns of nothing, binds only nodes the screen
    // has, and draws every node of the screen except those in `notDrawn`.
    void checkPage(const std::string& screen, const std::set<std::string>& notDrawn);
    // Renders the page of `screen` at 1280 x 800 into test-output/<screen>.png.
    void renderPage(const std::string& screen);

    test::TempFolder temp;
    std::unique_ptr<Terminal> terminal;
};

void QmlScreensTest::checkPage(const std::string& screen, const std::set<std::string>& notDrawn) {
    open(screen);
    if (HasFatalFailure()) return;
    ScreenBridge bridge(terminal->runtime());
    bridge.sync();

    WarningRecorder recorder;
    MainWindow main(bridge);
    ASSERT_NE(main.window(), nullptr) << recorder.warnings().join('\n').toStdString();
    frames(bridge, 3);
    main.window()->resize(1024, 700);
    frames(bridge, 2);
    EXPECT_TRUE(recorder.warnings().isEmpty()) << recorder.warnings().join('\n').toStdString();

    ASSERT_NE(main.page(), nullptr);
    EXPECT_EQ(main.page()->objectName().toStdString(), screen);
    EXPECT_TRUE(bridge.missingPaths().isEmpty()) << bridge.missingPaths().join(", ").toStdString();

    // Every control of the screen is on the page, unless the case says otherwise.
    Node& root = terminal->runtime().currentScreen()->root();
    std::set<const Node*> drawn;
    for (const QString& path : bridge.requestedPaths()) {
        const Node* node = path.isEmpty() ? &root : root.find(path.toStdString());
        EXPECT_NE(node, nullptr) << path.toStdString();
        drawn.insert(node);
    }
    root.forEach([&](Node& node) {
        if (&node == &root || notDrawn.count(node.name())) return;
        EXPECT_TRUE(drawn.count(&node)) << "the page does not draw " << node.path();
    });
    for (const auto& name : notDrawn) {
        EXPECT_NE(root.find(name), nullptr) << "left-out node " << name << " no longer exists";
    }
}

void QmlScreensTest::renderPage(const std::string& screen) {
    open(screen);
    if (HasFatalFailure()) return;
    ScreenBridge bridge(terminal->runtime());
    bridge.sync();
    MainWindow main(bridge);
    ASSERT_NE(main.window(), nullptr);
    main.window()->resize(1280, 800);
    frames(bridge, 3);

    const QImage image = main.window()->grabWindow();
    expectDrawn(image);
    const QString file = outputFolder() + "/" + QString::fromStdString(screen).toLower() + ".png";
    EXPECT_TRUE(image.save(file)) << file.toStdString();
}

TEST_F(QmlScreensTest, LoginPageLoadsCleanly) {
    checkPage("Login", {});
}
TEST_F(QmlScreensTest, VorlaPageLoadsCleanly) {
    checkPage("Vorla", {});
}
// The twelve-number game is not built: its lobby choice would open nothing.
TEST_F(QmlScreensTest, LobbyPageLoadsCleanly) {
    checkPage("Lobby", {"tweleveScene"});
}

TEST_F(QmlScreensTest, LoginPageRendersOffscreen) {
    renderPage("Login");
}
TEST_F(QmlScreensTest, VorlaPageRendersOffscreen) {
    renderPage("Vorla");
}
TEST_F(QmlScreensTest, LobbyPageRendersOffscreen) {
    renderPage("Lobby");
}

TEST_F(QmlScreensTest, TypingFillsTheFieldAndSpaceTogglesTheLogOnlyOutsideFields) {
    open("Login");
    if (HasFatalFailure()) return;
    ScreenBridge bridge(terminal->runtime());
    bridge.sync();
    MainWindow main(bridge);
    ASSERT_NE(main.window(), nullptr);
    main.window()->requestActivate();
    frames(bridge, 2);
    Node& root = terminal->runtime().currentScreen()->root();
    ASSERT_TRUE(root.find("myLog")->shown());

    // The id field has the focus when the page opens with no remembered retailer.
    main.press(Qt::Key_4, QStringLiteral("4"));
    main.press(Qt::Key_2, QStringLiteral("2"));
    main.press(Qt::Key_Space, QStringLiteral(" "));
    frames(bridge, 2);
    EXPECT_EQ(root.find("logId")->text(), "42 ");
    EXPECT_TRUE(root.find("myLog")->shown()) << "space in a text field is text";

    auto* keys = main.find<QQuickItem>(QStringLiteral("keys"));
    ASSERT_NE(keys, nullptr);
    keys->forceActiveFocus();
    main.press(Qt::Key_Space, QStringLiteral(" "));
    frames(bridge, 2);
    EXPECT_FALSE(root.find("myLog")->shown());
    auto* pane = main.find<QQuickItem>(QStringLiteral("logPane"));
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->isVisible());
}

TEST(ScreenUnavailablePage, StandsInForAScreenWithoutAPage) {
    test::FakeHttpClient http;
    Runtime runtime(http);
    runtime.registerScreen(1, "Nowhere",
                           [](Runtime& r) { return std::make_unique<Screen>(r, "Nowhere", 1); });
    runtime.openScreen("Nowhere");
    runtime.applyPendingScreen();
    ScreenBridge bridge(runtime);
    bridge.sync();

    WarningRecorder recorder;
    MainWindow main(bridge);
    ASSERT_NE(main.page(), nullptr);
    EXPECT_EQ(main.page()->objectName(), "ScreenUnavailable");
    EXPECT_TRUE(recorder.warnings().isEmpty()) << recorder.warnings().join('\n').toStdString();
}

TEST(ScreenPagesLookup, FindsBuiltPagesAndRefusesPathsInNames) {
    const ScreenPages pages;
    const struct {
        const char* screen;
        const char* page;
    } cases[] = {
        {"Login", "qrc:/drawdesk/qml/screens/Login.qml"},
        {"Lobby", "qrc:/drawdesk/qml/screens/Lobby.qml"},
        {"Reports", "qrc:/drawdesk/qml/screens/ScreenUnavailable.qml"},
        {"../Main", "qrc:/drawdesk/qml/screens/ScreenUnavailable.qml"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        EXPECT_EQ(pages.pageFor(QString::fromLatin1(c.screen)).toString().toStdString(), c.page);
    }
}

}  // namespace
}  // namespace dd
