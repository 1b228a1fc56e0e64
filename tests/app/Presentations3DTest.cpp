#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include "QmlHarness.h"
#include "chipboard/mainLogicATwo2.h"
#include "chipboard/mainLogicATwo3.h"
#include "presentations/kickStart.h"
#include "presentations/raceMain.h"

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
            ADD_FAILURE() << "no " << objectName.toStdString() << " on the page";
            return {};
        }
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
        frames(bridge, 3);
        letAnimationsRun(300);
    }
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
    auto& game = static_cast<mainLogicATwo2&>(*terminal->runtime().currentScreen());
    game.timer = 0.01;
    run(bridge, 6.0);
    ASSERT_TRUE(game.racemain().field().running());
    ASSERT_FALSE(game.racemain().field().finished());
    expectScene(viewImage(*main, QStringLiteral("raceView3D")), qRgb(0x87, 0xb5, 0xe0),
                "horse-race-3d.png");
}

TEST_F(Presentations3DTest, TheFootballKickMidFlight) {
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen")) << "run under xvfb-run";
    open("FootballGame");
    ScreenBridge bridge(terminal->runtime());
    auto main = show(bridge);
    ASSERT_NE(main->window(), nullptr);
    auto& game = static_cast<mainLogicATwo3&>(*terminal->runtime().currentScreen());
    game.resultNum = 62;
    game.kickstart().aimAt(62);
    game.kickstart().kickMainFunc();
    run(bridge, 1.05);
    ASSERT_TRUE(game.kickstart().ball().startMove()) << "the ball is in the air";
    expectScene(viewImage(*main, QStringLiteral("kickView3D")), qRgb(0x0f, 0x2a, 0x1a),
                "football-kick-3d.png");
}

}  // namespace
}  // namespace dd
