#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "QmlHarness.h"
#include "chipboard/ChipBoardController.h"
#include "lottery/apiMain.h"

namespace dd {
namespace {

using namespace apptest;

class QmlScreensTest : public PageFixture {
  protected:
    // Loads the page of `screen` and checks it warns of nothing, binds only nodes the screen
    // has, and draws every node of the screen except those in `notDrawn`.
    void checkPage(const std::string& screen, const std::set<std::string>& notDrawn);
    // Renders the page of `screen` at 1280 x 800 into test-output/<file>.png (the screen's
    // name in lower case unless given), after `prepare` has set the scene.
    void renderPage(const std::string& screen,
                    const std::function<void(ScreenBridge&, Node& root)>& prepare = {},
                    const std::string& file = {});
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

void QmlScreensTest::renderPage(const std::string& screen,
                                const std::function<void(ScreenBridge&, Node& root)>& prepare,
                                const std::string& file) {
    open(screen);
    if (HasFatalFailure()) return;
    ScreenBridge bridge(terminal->runtime());
    bridge.sync();
    WarningRecorder recorder;
    MainWindow main(bridge);
    ASSERT_NE(main.window(), nullptr);
    main.window()->resize(1280, 800);
    frames(bridge, 3);
    if (prepare) {
        prepare(bridge, terminal->runtime().currentScreen()->root());
        frames(bridge, 3);
    }

    const QImage image = main.window()->grabWindow();
    expectDrawn(image);
    EXPECT_TRUE(recorder.warnings().isEmpty()) << recorder.warnings().join('\n').toStdString();
    const QString name = QString::fromStdString(file.empty() ? screen : file).toLower();
    const QString path = outputFolder() + "/" + name + ".png";
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

TEST_F(QmlScreensTest, LoginPageLoadsCleanly) {
    checkPage("Login", {});
}
TEST_F(QmlScreensTest, VorlaPageLoadsCleanly) {
    checkPage("Vorla", {});
}
TEST_F(QmlScreensTest, HockeyPageLoadsCleanly) {
    checkPage("Hockey", {});
}
// The twelve-number game is not built: its lobby choice would open nothing.
TEST_F(QmlScreensTest, LobbyPageLoadsCleanly) {
    checkPage("Lobby", {"tweleveScene"});
}

// The glow stop and the late-animation fix are the core's own steps, with no control of their own.
TEST_F(QmlScreensTest, Card16PageLoadsCleanly) {
    checkPage("Card16", {"disableGlow", "wheelFix"});
}

TEST_F(QmlScreensTest, ReportsPageLoadsCleanly) {
    checkPage("Reports", {});
}

TEST_F(QmlScreensTest, ResultsHistoryPageLoadsCleanly) {
    checkPage("ResultsHistory", {});
}

TEST_F(QmlScreensTest, HorseGamePageLoadsCleanly) {
    checkPage("HorseGame", {"disableGlow", "wheelFix", "winCheck", "animresult"});
}

TEST_F(QmlScreensTest, FootballGamePageLoadsCleanly) {
    checkPage("FootballGame", {"disableGlow", "wheelFix", "winCheck", "pointTransfer"});
}

TEST_F(QmlScreensTest, LoginPageRendersOffscreen) {
    renderPage("Login");
}
// A bet as the operator lays it: sets A and C, a 10 on three cells (one twice), a 5 on row 4
// and on column 7.
TEST_F(QmlScreensTest, VorlaPageRendersOffscreen) {
    renderPage(
        "Vorla",
        [](ScreenBridge& bridge, Node&) {
            ASSERT_TRUE(bridge.setToggle("setsObj/sets/2", true));
            ASSERT_TRUE(bridge.click("tenCoins"));
            for (const char* cell : {"allTarget/7/button", "allTarget/7/button",
                                     "allTarget/23/button", "allTarget/58/button"}) {
                ASSERT_TRUE(bridge.click(cell)) << cell;
            }
            ASSERT_TRUE(bridge.click("fiveCoins"));
            ASSERT_TRUE(bridge.click("multBets/14/tmpIn"));
            ASSERT_TRUE(bridge.click("multBets/7/tmpIn"));
        },
        "vorla-lottery");
}

// The longest figures the lottery shows: six-digit points and balances, a four-digit count and
// the longer ticket state.
void fillLongFigures(Node& root) {
    for (const char* figure : {"mainMoneyText", "mainmoneyText", "lastPoints", "result"}) {
        root.find(figure)->setText("139900");
    }
    root.find("betText")->setText("1250");
    root.find("betDoubleText")->setText("62500");
    root.find("ticketNumPrint")->setText("Ticket Not Saved");
}

TEST_F(QmlScreensTest, LotteryLongFiguresRenderOffscreen) {
    for (const char* screen : {"Vorla", "Hockey"}) {
        SCOPED_TRACE(screen);
        renderPage(
            screen, [](ScreenBridge&, Node& root) { fillLongFigures(root); },
            std::string(screen) + "-figures");
    }
}

// Every text of the lottery's page, with its longest figures, is whole and inside the box it
// is drawn on: no digit of a balance elided, no caption or button label over an edge.
TEST_F(QmlScreensTest, LotteryTextsStayInsideTheirBoxes) {
    for (const char* screen : {"Vorla", "Hockey"}) {
        SCOPED_TRACE(screen);
        open(screen);
        if (HasFatalFailure()) return;
        ScreenBridge bridge(terminal->runtime());
        const auto main = show(bridge);
        ASSERT_NE(main->window(), nullptr);
        fillLongFigures(root());
        frames(bridge, 2);
        // Drawing a frame lays the rows and columns out anew.
        main->window()->grabWindow();
        int checked = 0;
        for (QQuickItem* item : main->items()) {
            if (!item->inherits("QQuickText") || !item->isVisible()) continue;
            const QString text = item->property("text").toString();
            if (text.isEmpty()) continue;
            SCOPED_TRACE(text.toStdString());
            EXPECT_FALSE(item->property("truncated").toBool());
            QQuickItem* box = item->parentItem();
            while (box && !box->inherits("QQuickRectangle")) box = box->parentItem();
            if (!box) continue;
            const QRectF drawn = item->mapRectToScene(item->boundingRect());
            const QRectF inside = box->mapRectToScene(box->boundingRect()).adjusted(-1, -1, 1, 1);
            EXPECT_TRUE(inside.contains(drawn))
                << "drawn x " << drawn.left() << ".." << drawn.right() << ", y " << drawn.top()
                << ".." << drawn.bottom() << " in x " << inside.left() << ".." << inside.right()
                << ", y " << inside.top() << ".." << inside.bottom();
            ++checked;
        }
        EXPECT_GT(checked, 50);
    }
}

// The kick as the core leaves it in flight: the pitch shown, the keeper diving right, the ball
// on its way, turned to a resting angle, and the result already written.
TEST_F(QmlScreensTest, HockeyPageRendersOffscreen) {
    renderPage("Hockey", [](ScreenBridge& bridge, Node& root) {
        ASSERT_TRUE(bridge.submit("kickObj/animStop"));
        root.find("camOne")->setShown(false);
        root.find("camTwo")->setShown(true);
        root.find("kickObj/hitScene")->setShown(true);
        root.find("kickObj/anim")->setState("kick");
        root.find("kickObj/animTwo")->setState("saveRight");
        root.find("kickObj/kicker")->setPosition(-0.3f, 0.f, -0.2f);
        root.find("kickObj/keeper")->setPosition(1.2f, 0.f, 11.2f);
        root.find("kickObj/keeper")->setRotation(-50.f);
        root.find("kickObj/ballTr")->setPosition(-1.6f, 1.1f, 7.5f);
        root.find("kickObj/resultBig")->setText("374");
    });
}
// The ball spins when the core plays "spin" (in the net, after the goal) and, at the end of the
// spin, the page tells the core, whose resting angle the ball's pattern then shows; the next
// screen's goal spins it again.
TEST_F(QmlScreensTest, HockeyBallRestsWhereTheCoreTurnsItAfterItsSpin) {
    open("Hockey");
    if (HasFatalFailure()) return;
    ScreenBridge bridge(terminal->runtime());
    const auto main = show(bridge);
    ASSERT_NE(main->window(), nullptr);
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        if (opening > 0) {
            open("Hockey");
            frames(bridge, 1);
        }
        const Node& ball = *root().find("kickObj/ballTr");
        EXPECT_EQ(ball.rotationX(), 0.f);
        root().find("kickObj/sphereSpin")->setState("spin");
        frames(bridge, 1);
        for (int wait = 0; wait < 30 && ball.rotationX() == 0.f; ++wait) letAnimationsRun(100);
        EXPECT_EQ(ball.rotationX(), 58.416f) << "the page reported the end of the spin";
        frames(bridge, 1);
        auto* face = main->item(QStringLiteral("kickBallFace"));
        ASSERT_NE(face, nullptr);
        EXPECT_DOUBLE_EQ(face->rotation(), ball.rotation());
        EXPECT_NE(ball.rotation(), 0.f);
    }
}

TEST_F(QmlScreensTest, LobbyPageRendersOffscreen) {
    renderPage("Lobby");
}

// Chips on the board as the operator lays them: a 50 on two cards, a 10 on the row of aces and
// one on the column of hearts.
TEST_F(QmlScreensTest, Card16PageRendersOffscreen) {
    renderPage("Card16", [](ScreenBridge& bridge, Node&) {
        ASSERT_TRUE(bridge.click("fifityCoins"));
        for (const char* cell : {"all/1/button", "all/1/button", "all/6/button", "all/11/button"}) {
            ASSERT_TRUE(bridge.click(cell)) << cell;
        }
        ASSERT_TRUE(bridge.click("tenCoins"));
        ASSERT_TRUE(bridge.click("multatwo/3/button"));
        ASSERT_TRUE(bridge.click("multatwo/5/button"));
    });
}

// Chips on the horses and on the goal numbers as the operator lays them.
TEST_F(QmlScreensTest, HorseGamePageRendersOffscreen) {
    renderPage("HorseGame", [](ScreenBridge& bridge, Node&) {
        ASSERT_TRUE(bridge.click("fifityCoins"));
        for (const char* cell : {"all/1/button", "all/1/button", "all/6/button"}) {
            ASSERT_TRUE(bridge.click(cell)) << cell;
        }
        ASSERT_TRUE(bridge.click("tenCoins"));
        ASSERT_TRUE(bridge.click("oddButtons"));
    });
}

TEST_F(QmlScreensTest, FootballGamePageRendersOffscreen) {
    renderPage("FootballGame", [](ScreenBridge& bridge, Node&) {
        ASSERT_TRUE(bridge.click("fiveCoins"));
        for (const char* cell : {"all/4/button", "all/4/button", "all/9/button"}) {
            ASSERT_TRUE(bridge.click(cell)) << cell;
        }
        ASSERT_TRUE(bridge.click("multatwo/0/button"));
        ASSERT_TRUE(bridge.click("colorButtonsone/2/numsBalance"));
    });
}

// The race as the offscreen platform draws it (the 2D strip), mid-flight.
TEST_F(QmlScreensTest, HorseRaceStripRendersOffscreen) {
    renderPage(
        "HorseGame",
        [](ScreenBridge&, Node& root) {
            root.find("horseScene")->setShown(true);
            root.find("UiScene")->setShown(false);
            for (int n = 0; n < 10; ++n) {
                root.find("horseScene/racemain/horses/" + std::to_string(n))
                    ->setPosition(80.f + static_cast<float>(n % 4), 0.f,
                                  -4.5f + static_cast<float>(n));
            }
            root.find("horseScene/racemain/one")->setPosition(80.f, 0.f, 0.f);
        },
        "horse-race-strip");
}

// What the controller shows through a draw and its panels, set on the nodes as it sets them,
// each drawn into its own file for review and without a warning.
TEST_F(QmlScreensTest, Card16ScenesRenderOffscreen) {
    const auto showResult = [](ScreenBridge&, Node& root) {
        root.find("touchDisable")->setShown(true);
        root.find("all/13/highlight")->setShown(true);
        root.find("all/13/glow")->setShown(true);
        root.find("all/13/glow")->setColor("#e6e6e6");
        root.find("disableGlowObj")->setShown(true);
        root.find("resultImage")->setPicture("card-13");
        for (int i = 0; i < 10; ++i) {
            const std::string slot = "abinfo/latestResults/" + std::to_string(i);
            root.find(slot + "/image")->setPicture("card-" + std::to_string((13 + 7 * i) % 16));
            root.find(slot + "/texts")->setText(std::to_string(955 - 5 * i).insert(1, ":"));
        }
        root.find("takeGlow")->setShown(true);
        root.find("takeMoneyAnim")->setState("takeMoneyHighlight");
        root.find("takeMoney")->setUsable(true);
        root.find("result")->setText("450");
        root.find("instructions")->setText("Congratulations!!! You Win 450");
    };
    const auto holdCard = [](ScreenBridge& bridge, Node& root) {
        ASSERT_TRUE(bridge.click("fifityCoins"));
        ASSERT_TRUE(bridge.click("all/6/button"));
        ASSERT_TRUE(bridge.press("all/6/button"));
        root.find("betSent")->setShown(true);
    };
    const auto verdict = [](const char* picture, const char* caption, const char* detail) {
        return [=](ScreenBridge& bridge, Node& root) {
            root.find("abinfo/anim")->setShown(true);
            root.find("abinfo/anim/winImage")->setPicture(picture);
            root.find("abinfo/anim/textIm")->setPicture(caption);
            root.find("abinfo/ticketInfoText")->setShown(*detail != '\0');
            root.find("abinfo/ticketInfoText/scanText")->setText(detail);
            // The verdict grows in before it stands still.
            bridge.sync();
            letAnimationsRun(500);
        };
    };
    const auto reprint = [](ScreenBridge& bridge, Node& root) {
        ASSERT_TRUE(bridge.click("Reprint"));
        for (int i = 0; i < 5; ++i) {
            const std::string row = "reprintObj/reprintRows/" + std::to_string(i);
            root.find(row + "/textName")
                ->setText(std::to_string(512 + i) + std::string(16, ' ') + "3:05" +
                          std::string(16, ' ') + "150");
            root.find(row + "/button")->setUsable(true);
        }
    };
    const auto results = [](ScreenBridge& bridge, Node& root) {
        ASSERT_TRUE(bridge.click("openResults"));
        Node& draws = *root.find("resultsPanel/indiParent");
        for (int i = 0; i < 14; ++i) {
            Node& draw = draws.addRow();
            draw.find("nums")->setText(std::to_string(9 + i / 12) + ":" +
                                       std::to_string(10 + (i % 12) * 4));
            draw.find("image")->setPicture("card-" + std::to_string((5 * i + 3) % 16));
        }
    };
    const struct {
        const char* file;
        std::function<void(ScreenBridge&, Node&)> prepare;
    } scenes[] = {
        {"card16-result", showResult},
        {"card16-holding", holdCard},
        {"card16-win", verdict("card-9", "winImtext", "Win Points : 900")},
        {"card16-lost", verdict("lost", "lostText", "")},
        {"card16-claimed", verdict("alreadyClaimed", "alreadyText", "12/06/2024 10:35")},
        {"card16-reprint", reprint},
        {"card16-results", results},
        {"card16-reconnecting",
         [](ScreenBridge&, Node& root) { root.find("disableAll")->setShown(true); }},
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.file);
        renderPage("Card16", scene.prepare, scene.file);
    }
}

// Every picture the Card-16 controller and its ticket check name has its artwork.
TEST(Card16Pictures, EveryPictureTheScreenNamesHasAnAsset) {
    std::vector<std::string> pictures = {
        "invalid",     "counter",  "lost",      "deleted",    "notDeclared", "alreadyClaimed",
        "invalidtext", "lostText", "winImtext", "notDecText", "alreadyText", "deleteText"};
    for (int card = 0; card < 16; ++card) pictures.push_back("card-" + std::to_string(card));
    for (int chip : {1, 5, 10, 50, 100, 500, 1000, 5000}) {
        pictures.push_back("chip-" + std::to_string(chip));
    }
    for (const auto& picture : pictures) {
        const QString asset = QStringLiteral(":/drawdesk/qml/assets/") +
                              QString::fromStdString(picture) + QStringLiteral(".svg");
        QImage image(asset);
        EXPECT_FALSE(image.isNull()) << picture << " has no drawable asset";
    }
}

// A tap lays one chip, on release; holding lays one more every fifth of a second. The card
// and group controls must hand the core the pointer's own down and up and nothing more, or a
// tap becomes two chips.
TEST_F(QmlScreensTest, Card16CardsAndGroupsLayChipsWhileHeld) {
    open("Card16");
    if (HasFatalFailure()) return;
    ScreenBridge bridge(terminal->runtime());
    const auto main = show(bridge);
    ASSERT_NE(main->window(), nullptr);
    const struct {
        const char* item;
        int heldFrames;  // at 60 frames a second
        const char* amount;
        const char* expected;
    } cases[] = {
        {"cellButton-5", 0, "all/5/moneyText", "10"},
        {"cellButton-6", 13, "all/6/moneyText", "20"},
        {"cellButton-7", 30, "all/7/moneyText", "30"},
        {"groupButton-2", 0, "multatwo/2/moneyText", "10"},
        {"groupButton-6", 13, "multatwo/6/moneyText", "20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        auto* control = main->item(QString::fromLatin1(c.item));
        ASSERT_NE(control, nullptr);
        main->mouse(QEvent::MouseButtonPress, control);
        frames(bridge, c.heldFrames);
        main->mouse(QEvent::MouseButtonRelease, control);
        frames(bridge, 1);
        EXPECT_EQ(root().find(c.amount)->text(), c.expected) << "the default chip is 10";
        EXPECT_FALSE(root().find("previeObj")->shown());
    }
    EXPECT_EQ(root().find("all/8/moneyText")->text(), "10") << "the row of kings took a chip";
    EXPECT_EQ(root().find("all/14/moneyText")->text(), "20") << "the column of diamonds took two";
}

TEST_F(QmlScreensTest, Card16HeldCardShowsItsAmountAndAFlyingChip) {
    open("Card16");
    if (HasFatalFailure()) return;
    ScreenBridge bridge(terminal->runtime());
    const auto main = show(bridge);
    ASSERT_NE(main->window(), nullptr);
    auto* card = main->item(QStringLiteral("cellButton-9"));
    auto* bubble = main->item(QStringLiteral("previewBubble"));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(bubble, nullptr);
    main->tap(card);
    frames(bridge, 1);

    main->mouse(QEvent::MouseButtonPress, card);
    frames(bridge, 1);
    auto* chip = main->item(QStringLiteral("flyingChip-9"));
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(chip->isVisible()) << "a chip flies into the held card";
    ASSERT_TRUE(root().find("previeObj")->shown());
    EXPECT_TRUE(bubble->isVisible());
    // Over the held card, not elsewhere.
    const QPointF cardTop = card->mapToScene(QPointF(card->width() / 2, 0));
    const QPointF bubbleFoot = bubble->mapToScene(QPointF(bubble->width() / 2, bubble->height()));
    EXPECT_NEAR(bubbleFoot.x(), cardTop.x(), 2);
    EXPECT_NEAR(bubbleFoot.y(), cardTop.y(), bubble->height() / 2);
    main->mouse(QEvent::MouseButtonRelease, card);
    frames(bridge, 1);
    EXPECT_FALSE(bubble->isVisible());

    // The chip is drawn where the core flies it: from the marked chip into the card's corner.
    const auto centre = [&] {
        return chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2));
    };
    auto* ring = main->item(QStringLiteral("chipRing-2"));
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->isVisible()) << "the default chip, 10, is marked";
    const QPointF marker = ring->mapToScene(QPointF(ring->width() / 2, ring->height() / 2));
    const QPointF landing = card->mapToScene(QPointF(card->width() - 27, card->height() - 29));
    const double along = root().find("all/9/coinAnim")->x();
    const QPointF expected = marker + (landing - marker) * along;
    EXPECT_NEAR(centre().x(), expected.x(), 1);
    EXPECT_NEAR(centre().y(), expected.y(), 1);
    frames(bridge, 40);
    EXPECT_NEAR(centre().x(), landing.x(), 1);
    EXPECT_NEAR(centre().y(), landing.y(), 1);
    EXPECT_NEAR(chip->scale(), 0.5, 0.01) << "it lands at half its size";

    // A second after it was made the core removes it; the next press flies another.
    frames(bridge, 20);
    ASSERT_FALSE(chip->isVisible());
    main->mouse(QEvent::MouseButtonPress, card);
    frames(bridge, 1);
    EXPECT_TRUE(chip->isVisible()) << "a second press flies a second chip";
    main->mouse(QEvent::MouseButtonRelease, card);
    frames(bridge, 1);
}

// While the controller blocks the board, neither a card nor Bet OK hears the pointer.
TEST_F(QmlScreensTest, Card16LockedBoardTakesNoTouches) {
    open("Card16");
    if (HasFatalFailure()) return;
    ScreenBridge bridge(terminal->runtime());
    const auto main = show(bridge);
    ASSERT_NE(main->window(), nullptr);
    root().find("touchDisable")->setShown(true);
    frames(bridge, 1);

    for (const char* name : {"cellButton-0", "groupButton-4", "betOk"}) {
        SCOPED_TRACE(name);
        auto* control = main->item(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr);
        main->mouse(QEvent::MouseButtonPress, control);
        frames(bridge, 20);
        main->mouse(QEvent::MouseButtonRelease, control);
        frames(bridge, 1);
        EXPECT_EQ(terminal->runtime().selected(), nullptr) << "the core heard the pointer";
    }
    auto* chip = main->item(QStringLiteral("chip-hundredCoins"));
    ASSERT_NE(chip, nullptr);
    main->tap(chip);
    frames(bridge, 1);
    EXPECT_TRUE(root().find("chipHighlights/4/image")->shown()) << "the chips stay free";
}

// Each chip shows its own highlight, and the ring on the tray goes round exactly that chip,
// also where two chips share a highlight (Card-16 and Football: 500 and 1000; Horse Game: 1 and
// 5, the Horse Game's chip at opening). The Horse and Football marker sits under it.
TEST_F(QmlScreensTest, TheTrayRingsExactlyTheChosenChipInEveryGame) {
    const char* const chips[] = {"oneCoins",      "fiveCoins",        "tenCoins",
                                 "fifityCoins",   "hundredCoins",     "fiveHundredCoins",
                                 "thousandCoins", "fiveThousandCoins"};
    const struct {
        const char* screen;
        int rings[8];
        bool marker;
    } games[] = {
        {"Card16", {0, 1, 2, 3, 4, 5, 5, 6}, false},
        {"HorseGame", {0, 0, 1, 2, 3, 4, 5, 6}, true},
        {"FootballGame", {0, 1, 2, 3, 4, 5, 5, 6}, true},
    };
    for (const auto& game : games) {
        SCOPED_TRACE(game.screen);
        const ShownPage page = openPage(game.screen);
        if (!page.main || !page.main->window()) return;
        ScreenBridge& bridge = *page.bridge;
        MainWindow* main = page.main.get();
        const auto centreX = [](const QQuickItem* item) {
            return item->mapToScene(QPointF(item->width() / 2, 0)).x();
        };
        const auto expectRingedAlone = [&](int chipIndex) {
            auto* chip =
                main->item(QStringLiteral("chip-") + QString::fromLatin1(chips[chipIndex]));
            ASSERT_NE(chip, nullptr);
            const int shown = game.rings[chipIndex];
            for (int ring = 0; ring < 7; ++ring) {
                SCOPED_TRACE(ring);
                const std::string path = "chipHighlights/" + std::to_string(ring) + "/image";
                EXPECT_EQ(root().find(path)->shown(), ring == shown);
                auto* item = main->item(QStringLiteral("chipRing-%1").arg(ring));
                ASSERT_NE(item, nullptr);
                EXPECT_EQ(item->isVisible(), ring == shown);
            }
            auto* ring = main->item(QStringLiteral("chipRing-%1").arg(shown));
            EXPECT_NEAR(centreX(ring), centreX(chip), 1);
            EXPECT_LT(ring->width(), chip->width() * 1.5) << "the ring spans one chip";
            if (game.marker) {
                auto* marker = main->item(QStringLiteral("chipMarker"));
                ASSERT_NE(marker, nullptr);
                EXPECT_NEAR(centreX(marker), centreX(chip), 1);
            }
        };
        int chosen = -1;
        for (int c = 0; c < 8; ++c) {
            if (root().find(chips[c])->state() == "selected") {
                EXPECT_EQ(chosen, -1) << "one chip is chosen";
                chosen = c;
            }
        }
        ASSERT_GE(chosen, 0) << "the game opens on a chip";
        {
            SCOPED_TRACE("at opening");
            expectRingedAlone(chosen);
        }
        for (int c = 0; c < 8; ++c) {
            SCOPED_TRACE(chips[c]);
            auto* chip = main->item(QStringLiteral("chip-") + QString::fromLatin1(chips[c]));
            ASSERT_NE(chip, nullptr);
            main->tap(chip);
            frames(bridge, 1);
            expectRingedAlone(c);
        }
    }
}

// The lottery's rack rings the chosen chip alone, also the 1000 and 5000 chips, which share the
// last highlight.
TEST_F(QmlScreensTest, TheLotteryRackRingsExactlyTheChosenChip) {
    const ShownPage page = openPage("Vorla");
    if (!page.main || !page.main->window()) return;
    const QString chips[] = {"oneCoins",      "fiveCoins",        "tenCoins",
                             "fifityCoins",   "hundredCoins",     "fiveHundredCoins",
                             "thousandCoins", "fiveThousandCoins"};
    for (const QString& chosen : chips) {
        SCOPED_TRACE(chosen.toStdString());
        auto* chip = page.main->item(QStringLiteral("lotteryChip-") + chosen);
        ASSERT_NE(chip, nullptr);
        page.main->tap(chip);
        frames(*page.bridge, 1);
        for (const QString& other : chips) {
            auto* ring = page.main->item(QStringLiteral("lotteryChipRing-") + other);
            ASSERT_NE(ring, nullptr);
            EXPECT_EQ(ring->isVisible(), other == chosen) << other.toStdString();
        }
    }
}

// The top bar's retailer: the id where the game shows it, and no caption over nothing in the
// Horse Game, which does not.
TEST_F(QmlScreensTest, TheTopBarShowsTheRetailerWhereTheGameShowsIt) {
    const struct {
        const char* screen;
        bool shown;
    } cases[] = {{"Card16", true}, {"FootballGame", true}, {"HorseGame", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        const ShownPage page = openPage(c.screen);
        if (!page.main || !page.main->window()) return;
        auto* retailer = page.main->item(QStringLiteral("retailer"));
        ASSERT_NE(retailer, nullptr);
        EXPECT_EQ(retailer->isVisible(), c.shown);
        EXPECT_EQ(root().find("id")->text(), c.shown ? "R1001" : "");
    }
}

// A clock stopped before it counted (winnings waiting when the screen opens) reads as dashes on
// every game page, not as an empty box; a clock that counted keeps its time.
TEST_F(QmlScreensTest, AClockThatHasNotCountedReadsAsDashes) {
    for (const char* screen : {"Vorla", "Card16"}) {
        SCOPED_TRACE(screen);
        const ShownPage page = openPage(screen);
        if (!page.main || !page.main->window()) return;
        ScreenBridge& bridge = *page.bridge;
        Screen& game = *terminal->runtime().currentScreen();
        if (auto* lottery = dynamic_cast<apiMain*>(&game)) lottery->timeBool = false;
        if (auto* board = dynamic_cast<ChipBoardController*>(&game)) board->timeBool = false;
        root().find("timetext")->setText("");
        frames(bridge, 1);
        auto* clock = page.main->item(QStringLiteral("clockText"));
        ASSERT_NE(clock, nullptr);
        EXPECT_TRUE(clock->isVisible());
        EXPECT_EQ(clock->property("text").toString().toStdString(), "--:--");
        root().find("timetext")->setText("04:07");
        frames(bridge, 1);
        EXPECT_EQ(clock->property("text").toString().toStdString(), "04:07");
    }
}

// The lottery's clock stands still while winnings wait to be taken, whatever it showed last (the
// provisional 30 s of an opening, or the draw end's restart): it reads as dashes until the take.
TEST_F(QmlScreensTest, TheLotteryClockReadsAsDashesWhileWinningsWait) {
    const ShownPage page = openPage("Vorla");
    if (!page.main || !page.main->window()) return;
    ScreenBridge& bridge = *page.bridge;
    auto& game = dynamic_cast<apiMain&>(*terminal->runtime().currentScreen());
    auto* clock = page.main->item(QStringLiteral("clockText"));
    ASSERT_NE(clock, nullptr);
    const struct {
        const char* shown;
        bool waiting;
        const char* read;
    } cases[] = {{"00:29", true, "--:--"}, {"04:57", true, "--:--"}, {"04:57", false, "04:57"}};
    // The core's clock is held so that the label keeps what each case sets.
    game.timeBool = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + (c.waiting ? " waiting" : ""));
        root().find("takeButton")->setUsable(c.waiting);
        root().find("timetext")->setText(c.shown);
        frames(bridge, 1);
        EXPECT_EQ(clock->property("text").toString().toStdString(), c.read);
    }
}

// With no program to show documents, "View" in the reprint panel says so on the printer line.
class ViewerlessPageTest : public QmlScreensTest {
  protected:
    void configure(Settings& settings) override {
        settings.set("open.command", "/nonexistent/pdf-viewer");
    }
};

TEST_F(ViewerlessPageTest, ViewingATicketWithNoViewerSaysSoOnThePrinterLine) {
    const std::filesystem::path tickets = temp.path() / "private" / "card";
    std::filesystem::create_directories(tickets);
    std::ofstream(tickets / "535688873877(3_05(150(.pdf") << "%PDF-1.4";
    const ShownPage page = openPage("Card16");
    if (!page.main || !page.main->window()) return;
    ScreenBridge& bridge = *page.bridge;
    MainWindow* main = page.main.get();
    const auto bound = [&](const char* node) -> QQuickItem* {
        for (QQuickItem* item : main->items()) {
            if (item->isVisible() && item->property("node").toString() == QLatin1String(node)) {
                return item;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(bridge.click("Reprint"));
    frames(bridge, 2);
    // Drawing lays the panel's rows and buttons out.
    main->window()->grabWindow();
    for (const char* control : {"reprintObj/reprintRows/0/button", "reprintObj/ViewFile"}) {
        SCOPED_TRACE(control);
        QQuickItem* item = bound(control);
        ASSERT_NE(item, nullptr);
        main->tap(item);
        frames(bridge, 2);
    }
    QQuickItem* line = bound("printerState");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->property("text").toString().toStdString(),
              "No viewer opened the document: cannot start /nonexistent/pdf-viewer: No such file "
              "or directory");
    EXPECT_EQ(root().find("printerState")->state(), "view-failed");
    // The open panel lies over that line: it says the same.
    auto* inPanel = main->item(QStringLiteral("reprintStatus"));
    ASSERT_NE(inPanel, nullptr);
    EXPECT_TRUE(inPanel->isVisible());
    EXPECT_EQ(inPanel->property("text"), line->property("text"));
    main->tap(bound("reprintObj/closePrint"));
    frames(bridge, 1);
    EXPECT_FALSE(inPanel->isVisible());
    EXPECT_EQ(line->property("text"), inPanel->property("text")) << "the line keeps it";
}

// The hold controls of the page are exactly the controls the core holds.
TEST_F(QmlScreensTest, Card16HoldsExactlyTheHoldableControls) {
    open("Card16");
    if (HasFatalFailure()) return;
    ScreenBridge bridge(terminal->runtime());
    const auto main = show(bridge);
    ASSERT_NE(main->window(), nullptr);
    std::set<std::string> held;
    for (QQuickItem* item : main->items()) {
        if (!item->property("isHoldControl").toBool()) continue;
        const std::string path = item->property("node").toString().toStdString();
        const Node* node = root().find(path);
        ASSERT_NE(node, nullptr) << path;
        EXPECT_TRUE(node->holdable()) << path << " is held on the page but only clicks";
        held.insert(path);
    }
    root().forEach([&](Node& node) {
        if (!node.holdable()) return;
        EXPECT_TRUE(held.count(node.path())) << node.path() << " is not held";
    });
    EXPECT_EQ(held.size(), 24u) << "sixteen cards and eight groups";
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

// The account panel's points field has the keyboard (Enter there sends the points to the agent)
// when the retailer scans a ticket: the scan goes to the ticket check, the points field shows
// what the retailer had typed, and its Enter sends nothing. Typed at a person's pace, the keys
// stay with the field.
TEST_F(QmlScreensTest, AScanReachesTheTicketCheckFromAnotherFieldAndLeavesThatFieldAsItWas) {
    open("Card16");
    if (HasFatalFailure()) return;
    ScreenBridge bridge(terminal->runtime());
    const auto main = show(bridge);
    ASSERT_NE(main->window(), nullptr);
    main->window()->requestActivate();
    ASSERT_TRUE(bridge.click(QStringLiteral("accountPanel")));
    frames(bridge, 2);
    QQuickItem* points = nullptr;
    for (QQuickItem* item : main->items()) {
        if (item->inherits("QQuickTextInput") && item->parentItem() &&
            item->parentItem()->property("node").toString() == "menuPanel/points") {
            points = item;
        }
    }
    ASSERT_NE(points, nullptr);
    points->forceActiveFocus();
    QSignalSpy entered(points, SIGNAL(accepted()));
    const Node& field = *root().find("menuPanel/points");

    const auto typeKeys = [&](const QString& keys, int framesBetween) {
        for (const QChar key : keys) {
            main->press(Qt::Key_0 + key.digitValue(), key);
            frames(bridge, framesBetween);
        }
    };
    typeKeys(QStringLiteral("12"), 6);
    EXPECT_EQ(field.text(), "12");

    // A scanner's keys come faster than a frame.
    typeKeys(QStringLiteral("48213"), 0);
    main->press(Qt::Key_Return, QStringLiteral("\r"));
    frames(bridge, 2);
    EXPECT_EQ(root().find("abinfo/scanNum")->text(), "48213");
    EXPECT_EQ(field.text(), "12");
    EXPECT_EQ(points->property("text").toString(), QStringLiteral("12"));
    EXPECT_TRUE(points->hasActiveFocus());
    EXPECT_EQ(entered.count(), 0) << "the scanner's Enter sent the points";

    typeKeys(QStringLiteral("5"), 6);
    main->press(Qt::Key_Return, QStringLiteral("\r"));
    frames(bridge, 2);
    EXPECT_EQ(field.text(), "125");
    EXPECT_EQ(entered.count(), 1) << "the retailer's own Enter";
    EXPECT_EQ(root().find("abinfo/scanNum")->text(), "48213");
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
        {"Reports", "qrc:/drawdesk/qml/screens/Reports.qml"},
        {"Nowhere", "qrc:/drawdesk/qml/screens/ScreenUnavailable.qml"},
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
