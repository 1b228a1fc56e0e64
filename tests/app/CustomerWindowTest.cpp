#include "app/CustomerWindow.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace dd {
namespace {

// The window's placement as screens come and go. The offscreen platform has one screen, so
// a second one is stood in for by listing it twice: what matters is the count and the order.
TEST(CustomerWindow, ShowsOnlyWhileItsScreenIsThereAndReopensWhenItReturns) {
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    QQuickWindow window;
    CustomerWindow customer(&window, 1);
    struct Step {
        const char* what;
        QList<QScreen*> screens;
        bool shown;
    };
    const Step steps[] = {
        {"started with one screen", {primary}, false},
        {"the second screen plugged in", {primary, primary}, true},
        {"unplugged", {primary}, false},
        {"no screen at all", {}, false},
        {"back again", {primary, primary}, true},
        {"a third screen added", {primary, primary, primary}, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        customer.placeAmong(step.screens);
        EXPECT_EQ(window.isVisible(), step.shown);
        EXPECT_EQ(customer.placed(), step.shown);
        if (!step.shown) continue;
        EXPECT_EQ(window.screen(), step.screens.at(1));
        EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowFullScreen));
        EXPECT_EQ(window.geometry(), step.screens.at(1)->geometry());
    }
}

}  // namespace
}  // namespace dd
