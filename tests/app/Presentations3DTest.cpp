/*
 * Opens a game screen, brings its presentation to a chosen moment by ticking the terminal, and
 * grabs the 3D view's rectangle from the window. Each test asserts that the core is in
 * mid-presentation before it judges the picture, so a missed moment is told apart from a drawing
 * fault. Ticks advance the core by fixed steps as fast as the machine allows, while the page's
 * animations follow the wall clock; a short real wait therefore comes after the ticks. The tests
 * stop at once on the offscreen platform.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include "QmlHarness.h"
#include "app/CustomerWindow.h"
#include "chipboard/mainLogicATwo2.h"
#include "chipboard/mainLogicATwo3.h"
#include "presentations/kickStart.h"
#include "presentations/raceMain.h"
#include "shell/CustomerDisplay.h"

namespace dd {
namespace {

using namespace apptest;

// The race and the kick drawn with Qt Quick 3D, mid-flight, as a window on a real display
// server (these tests run under xvfb-run): each is written to the test output folder and
// must show a scene, not the clear colour.
class Presentations3DTest : public PageFixture {
  protected:
    // The part of the window the 3D view covers.
    QImage viewImage(MainWindow& main, const QString& objectName) {
        auto* view = main.find<QQuickItem>(objectName);
        if (!view) {
            // ASSERT_* works only in functions returning void, so the failure is recorded here and
            // a null image returned, which expectDrawn rejects.
            ADD_FAILURE() << "no " << objectName.toStdString() << " on the page";
            return {};
        }
        // Scene coordinates are used directly as pixels of the grabbed image, which matches at a
        // device pixel ratio of 1.
        const QRectF area = view->mapRectToScene(view->boundingRect());
        return main.window()->grabWindow().copy(area.toRect());
    }
    // The terminal's frames at 60 a second for `seconds`, drawing only now and then.
    void run(ScreenBridge& bridge, double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            terminal->tick(1.0 / 60);
            if (frame % 30 == 0) {
                bridge.sync();
                QCoreApplication::processEvents();
            }
        }
        // These three frames tick the terminal too, so the core ends 3/60 s beyond `seconds`. The
        // wait that follows moves only the page.
        frames(bridge, 3);
        letAnimationsRun(300);
    }
    // The part of a window that its shown item of that name covers.
    static QImage areaOf(QQuickWindow& window, const QString& objectName) {
        for (QQuickItem* item : itemsOf(&window)) {
            // Hidden items of that name are passed over, so a view that exists but is not shown
            // fails as well.
            if (item->objectName() != objectName || !item->isVisible()) continue;
            return window.grabWindow().copy(item->mapRectToScene(item->boundingRect()).toRect());
        }
        ADD_FAILURE() << "no " << objectName.toStdString() << " shown";
        return {};
    }
    // Samples every fourth pixel both ways and wants over a third of them to differ from `clear`,
    // compared exactly. An area of 1200 x 600 gives 300 x 150 = 45000 samples, of which more than
    // 15000 must be scenery. The image is saved even when that check fails, so it can be looked
    // at.
    void expectScene(const QImage& image, QRgb clear, const std::string& file) {
        expectDrawn(image);
        int scenery = 0;
        for (int y = 0; y < image.height(); y += 4) {
            for (int x = 0; x < image.width(); x += 4) scenery += image.pixel(x, y) != clear;
        }
        EXPECT_GT(scenery, (image.width() / 4) * (image.height() / 4) / 3)
            << "the 3D view shows little but its clear colour";
        const QString path = outputFolder() + "/" + QString::fromStdString(file);
        EXPECT_TRUE(image.save(path)) << path.toStdString();
    }
};

TEST_F(Presentations3DTest, TheHorseRaceMidFlight) {
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen")) << "run under xvfb-run";
    open("HorseGame");
    ScreenBridge bridge(terminal->runtime());
    auto main = show(bridge);
    ASSERT_NE(main->window(), nullptr);
    // The cast is unchecked and relies on open() having asserted the current screen's name.
    auto& game = static_cast<mainLogicATwo2&>(*terminal->runtime().currentScreen());
    // Less than one tick of 1/60, so the race is expected to be under way six seconds later
    // without being started directly.
    game.timer = 0.01;
    run(bridge, 6.0);
    ASSERT_TRUE(game.racemain().field().running());
    ASSERT_FALSE(game.racemain().field().finished());
    expectScene(viewImage(*main, QStringLiteral("raceView3D")), qRgb(0x87, 0xb5, 0xe0),
                "horse-race-3d.png");
}

// The customer display on the second screen of the X server (xvfb-run gives this binary two)
// shows the race that runs on the retailer's page, in 3D too, from the same core nodes.
TEST_F(Presentations3DTest, TheHorseRaceOnTheCustomerDisplayOnTheSecondScreen) {
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen")) << "run under xvfb-run";
    ASSERT_GE(QGuiApplication::screens().size(), 2) << "xvfb-run -s \"-screen 0 … -screen 1 …\"";
    open("HorseGame");
    ScreenBridge bridge(terminal->runtime());
    auto main = show(bridge);
    ASSERT_NE(main->window(), nullptr);

    CustomerDisplay display(terminal->runtime(), terminal->context().state);
    // The callback makes this bridge serve the customer display's own node tree. It captures
    // `display` by reference, so `display` must be declared first and outlive the bridge.
    ScreenBridge customer(terminal->runtime(),
                          [&display]() -> const Node* { return &display.root(); });
    customer.sync();
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->rootContext()->setContextProperty(QStringLiteral("core"), &bridge);
    engine->rootContext()->setContextProperty(QStringLiteral("customer"), &customer);
    engine->load(QUrl(QStringLiteral("qrc:/drawdesk/qml/CustomerDisplay.qml")));
    ASSERT_FALSE(engine->rootObjects().isEmpty());
    auto* window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
    ASSERT_NE(window, nullptr);
    // Screens are counted from 0, so 1 asks for the second one.
    CustomerWindow placement(window, 1);
    ASSERT_TRUE(placement.placed());
    EXPECT_EQ(window->screen(), QGuiApplication::screens().at(1));
    EXPECT_NE(main->window()->screen(), window->screen());

    auto& game = static_cast<mainLogicATwo2&>(*terminal->runtime().currentScreen());
    game.timer = 0.01;
    // The same pacing as run(), written out because both bridges need syncing: 360 ticks, with a
    // sync on every thirtieth.
    for (int frame = 0; frame < 6 * 60; ++frame) {
        terminal->tick(1.0 / 60);
        if (frame % 30 == 0) {
            bridge.sync();
            customer.sync();
            QCoreApplication::processEvents();
        }
    }
    frames(bridge, 3);
    customer.sync();
    letAnimationsRun(300);
    ASSERT_TRUE(game.racemain().field().running());
    ASSERT_EQ(display.root().find("presentation")->text(), "race");
    expectScene(areaOf(*window, QStringLiteral("raceView3D")), qRgb(0x87, 0xb5, 0xe0),
                "customer-horse-race-3d.png");
    // Destroyed by hand rather than at the end of the scope, so that the deferred deletes it
    // leaves are carried out while the bridges and the display still exist.
    engine.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TEST_F(Presentations3DTest, TheFootballKickMidFlight) {
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen")) << "run under xvfb-run";
    open("FootballGame");
    ScreenBridge bridge(terminal->runtime());
    auto main = show(bridge);
    ASSERT_NE(main->window(), nullptr);
    auto& game = static_cast<mainLogicATwo3&>(*terminal->runtime().currentScreen());
    // The result and the aim are given the same number, and the kick is started directly instead
    // of waiting for a draw.
    game.resultNum = 62;
    game.kickstart().aimAt(62);
    game.kickstart().kickMainFunc();
    // 1.05 s makes 63 ticks and run() adds three, so the ball is checked 1.1 s after the kick.
    run(bridge, 1.05);
    ASSERT_TRUE(game.kickstart().ball().startMove()) << "the ball is in the air";
    expectScene(viewImage(*main, QStringLiteral("kickView3D")), qRgb(0x0f, 0x2a, 0x1a),
                "football-kick-3d.png");
}

}  // namespace
}  // namespace dd
