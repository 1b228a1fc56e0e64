#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <algorithm>
#include <memory>

#include "QmlHarness.h"
#include "chipboard/mainLogicATwo2.h"
#include "chipboard/mainLogicATwo3.h"
#include "presentations/kickStart.h"
#include "presentations/raceMain.h"
#include "shell/CustomerDisplay.h"

namespace dd::apptest {
namespace {

// The customer display's page over a terminal's screens, drawn offscreen and saved for review:
// it loads without a warning, and what it draws follows the game the retailer has open.
class CustomerDisplayPageTest : public PageFixture {
  protected:
    struct Page {
        CustomerDisplay display;
        ScreenBridge core;
        ScreenBridge customer;
        std::unique_ptr<QQmlApplicationEngine> engine = std::make_unique<QQmlApplicationEngine>();
        QQuickWindow* window = nullptr;

        Page(Terminal& terminal)
            : display(terminal.runtime(), terminal.context().state),
              core(terminal.runtime()),
              customer(terminal.runtime(), [this]() -> const Node* { return &display.root(); }) {
            core.sync();
            customer.sync();
            engine->rootContext()->setContextProperty(QStringLiteral("core"), &core);
            engine->rootContext()->setContextProperty(QStringLiteral("customer"), &customer);
            engine->load(QUrl(QStringLiteral("qrc:/drawdesk/qml/CustomerDisplay.qml")));
            if (!engine->rootObjects().isEmpty())
                window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
            if (!window) return;
            window->resize(1280, 720);
            window->show();
        }
        ~Page() { engine.reset(); }
    };

    // The terminal's frames at 60 a second for `seconds`, drawing both windows now and then.
    void run(Page& page, double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            terminal->tick(1.0 / 60);
            if (frame % 30 == 0) step(page, 1);
        }
        step(page);
    }
    // Whether the customer's window shows an item of that name, and how many touch areas it shows.
    static bool shows(const Page& page, const QString& objectName) {
        const QList<QQuickItem*> items = itemsOf(page.window);
        return std::any_of(items.begin(), items.end(), [&](const QQuickItem* item) {
            return item->objectName() == objectName && item->isVisible();
        });
    }
    static long controls(const Page& page) {
        const QList<QQuickItem*> items = itemsOf(page.window);
        return std::count_if(items.begin(), items.end(), [](const QQuickItem* item) {
            return item->isVisible() && item->inherits("QQuickMouseArea");
        });
    }

    void step(Page& page, int count = 3) {
        for (int i = 0; i < count; ++i) {
            frames(page.core, 1);
            page.customer.sync();
            QCoreApplication::processEvents();
        }
    }
    // The page as drawn, saved for review; large type on a plain ground, so "drawn" asks for
    // text away from the background rather than for many colours.
    QImage drawn(Page& page, const QString& name) {
        const QImage image = page.window->grabWindow();
        EXPECT_TRUE(image.save(outputFolder() + "/customer-" + name + ".png"));
        const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
        int different = 0;
        int samples = 0;
        for (int y = 0; y < image.height(); y += 4) {
            for (int x = 0; x < image.width(); x += 4, ++samples)
                different += image.pixel(x, y) != background;
        }
        EXPECT_GT(different, samples / 100) << name.toStdString();
        return image;
    }
};

TEST_F(CustomerDisplayPageTest, FollowsTheOpenGameWithoutAWarning) {
    WarningRecorder recorder;
    Page page(*terminal);
    ASSERT_NE(page.window, nullptr) << recorder.warnings().join('\n').toStdString();
    step(page);
    const QImage idle = drawn(page, "idle");

    open("Card16");
    step(page);
    for (const char* path : {"tenCoins", "all/2/button", "all/2/button", "all/7/button"})
        ASSERT_TRUE(page.core.click(QString::fromLatin1(path))) << path;
    step(page);
    ASSERT_EQ(page.display.root().find("bet")->rowCount(), 2u);
    const QImage card16 = drawn(page, "card16");
    EXPECT_NE(card16, idle);

    open("Hockey");
    step(page);
    root().find("camTwo")->setShown(true);
    step(page);
    ASSERT_EQ(page.display.root().find("presentation")->text(), "kick");
    const QImage kick = drawn(page, "hockey-kick");
    EXPECT_NE(kick, card16);
    EXPECT_TRUE(shows(page, QStringLiteral("kickView")));
    // The ball's spin in the net plays here too, but its end is the retailer's view's to
    // report (none is open in this test): the customer's copy leaves the core alone.
    Node& spin = *root().find("kickObj/sphereSpin");
    spin.setState("spin");
    step(page);
    letAnimationsRun(1200);
    step(page);
    EXPECT_EQ(spin.state(), "spin");

    // The race the Horse Game runs at its draw's end, mid-flight: the customer sees the very
    // race the retailer's page draws (here its flat view), with no control of the retailer's.
    open("HorseGame");
    auto& horse = static_cast<mainLogicATwo2&>(*terminal->runtime().currentScreen());
    horse.timer = 0.01;
    run(page, 6.0);
    ASSERT_TRUE(horse.racemain().field().running());
    ASSERT_FALSE(horse.racemain().field().finished());
    ASSERT_EQ(page.display.root().find("presentation")->text(), "race");
    EXPECT_TRUE(shows(page, QStringLiteral("raceView2D")));
    EXPECT_FALSE(shows(page, QStringLiteral("kickView")));
    EXPECT_EQ(controls(page), 0) << "the customer's window takes no touch";
    const QImage race = drawn(page, "horse-race");
    EXPECT_NE(race, kick);
    run(page, 0.5);
    EXPECT_NE(page.window->grabWindow(), race) << "the race runs on the customer's screen";

    // The Football Game's kick in the air: its own presentation, not the Hockey one.
    open("FootballGame");
    auto& football = static_cast<mainLogicATwo3&>(*terminal->runtime().currentScreen());
    football.resultNum = 62;
    football.kickstart().aimAt(62);
    football.kickstart().kickMainFunc();
    run(page, 1.05);
    ASSERT_TRUE(football.kickstart().ball().startMove());
    ASSERT_EQ(page.display.root().find("presentation")->text(), "kick");
    EXPECT_TRUE(shows(page, QStringLiteral("kickView")));
    EXPECT_FALSE(shows(page, QStringLiteral("raceView2D")));
    EXPECT_NE(drawn(page, "football-kick"), race);
    EXPECT_TRUE(recorder.warnings().isEmpty()) << recorder.warnings().join('\n').toStdString();
}

}  // namespace
}  // namespace dd::apptest
