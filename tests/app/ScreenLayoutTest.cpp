#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "QmlHarness.h"

namespace dd {
namespace {

using namespace apptest;

// One state of a screen as the operator meets it, set on the nodes as the core sets them.
struct Scene {
    const char* name;
    std::function<void(Node& root)> prepare;
    // While betting is open nothing may cover the board, the draw clock or the balance.
    bool bettingOpen = true;
};

void show(Node& root, const char* path) {
    Node* node = root.find(path);
    ASSERT_NE(node, nullptr) << path;
    node->setShown(true);
}

// The reprint list as the core fills it from the documents' names: ticket, draw time and points
// apart by 16 spaces, with the name's state after them (reprinted, deleted, or the Football
// Game's mark of a reprint just sent); twelve-digit tickets and stakes of up to five digits.
void fillReprintRows(Node& root, const char* rowsPath) {
    Node* rows = root.find(rowsPath);
    ASSERT_NE(rows, nullptr) << rowsPath;
    const std::string gap(16, ' ');
    const char* const stakes[] = {"150", "12500", "4500", "99999", "5"};
    const char* const states[] = {"", "     reprinted", "  deleted", "(reprinted)"};
    for (int i = 0; i < static_cast<int>(rows->rowCount()); ++i) {
        Node& row = *rows->find(std::to_string(i));
        row.find("textName")
            ->setText(std::to_string(535688873870 + i) + gap + "12:5" + std::to_string(i % 10) +
                      gap + stakes[i % 5] + gap + states[i % 4]);
        row.find("button")->setUsable(i % 4 == 0 || i % 4 == 3);
    }
}

// The longest figures a chip-board or lottery page shows: six-digit points and balances, a
// four-digit count of lottery numbers, the longer ticket state.
void fillLongLayoutFigures(Node& root) {
    for (const char* figure :
         {"mainMoneyText", "mainmoneyText", "lastPoints", "result", "betText", "betDoubleText"}) {
        if (Node* node = root.find(figure)) node->setText("139900");
    }
    if (root.find("betDoubleText")) root.find("betText")->setText("1250");
    for (const char* ticket : {"ticketNumPrint", "lastTransaction"}) {
        if (Node* node = root.find(ticket)) node->setText("Ticket Not Saved");
    }
}

std::vector<Scene> chipBoardScenes() {
    return {
        {"open", fillLongLayoutFigures},
        {"saved",
         [](Node& root) {
             show(root, "betSent");
             root.find("lastTransaction")->setText("Ticket Saved");
             root.find("lastTicketNumber")->setText("535688873877");
         }},
        {"reprint",
         [](Node& root) {
             show(root, "reprintObj");
             fillReprintRows(root, "reprintObj/reprintRows");
         }},
        {"results",
         [](Node& root) {
             show(root, "resultsPanel");
             Node& draws = *root.find("resultsPanel/indiParent");
             for (int i = 0; i < 14; ++i) {
                 Node& draw = draws.addRow();
                 draw.find("nums")->setText("12:" + std::to_string(10 + i * 3));
                 draw.find("image")->setPicture("card-" + std::to_string(i % 16));
             }
         }},
        {"verdict",
         [](Node& root) {
             show(root, "abinfo/anim");
             root.find("abinfo/anim/winImage")->setPicture("card-9");
             root.find("abinfo/anim/textIm")->setPicture("winImtext");
             show(root, "abinfo/ticketInfoText");
             root.find("abinfo/ticketInfoText/scanText")->setText("Win Points : 139900");
         }},
        {"latest",
         [](Node& root) {
             for (int i = 0; i < 10; ++i) {
                 const std::string slot = "abinfo/latestResults/" + std::to_string(i);
                 root.find(slot + "/image")->setPicture("card-" + std::to_string(i));
                 // The back office's 12-hour draw time, as Card-16 shows it; the Football
                 // Game's "12:50  11" (time and result) is as wide.
                 root.find(slot + "/texts")->setText("12:5" + std::to_string(i) + " PM");
             }
         }},
        // Bet close, a ticket in flight or winnings waiting: the board is locked.
        {"closed", [](Node& root) { show(root, "touchDisable"); }, false},
        {"reconnecting", [](Node& root) { show(root, "disableAll"); }, false},
    };
}

std::vector<Scene> lotteryScenes() {
    return {
        {"open", fillLongLayoutFigures},
        {"saved",
         [](Node& root) {
             show(root, "betSent");
             root.find("ticketNumPrint")->setText("Ticket Saved");
         }},
        {"low-balance", [](Node& root) { show(root, "lowBalance"); }},
        {"reprint",
         [](Node& root) {
             show(root, "rePrintObj");
             fillReprintRows(root, "rePrintObj/reprintRows");
         }},
        {"results", [](Node& root) { show(root, "resultPanel"); }},
        {"advance",
         [](Node& root) {
             show(root, "advanceObj");
             show(root, "advanceObj/mainParent");
         }},
        {"verdict",
         [](Node& root) {
             show(root, "gifObj");
             show(root, "anim");
             show(root, "ticketInfoText");
             root.find("ticketInfoText")->setText("Ticket 512 won 139900 points");
         }},
        {"reconnecting", [](Node& root) { show(root, "disableAll"); }, false},
    };
}

// The account panel over a game page, with rows in both of its lists.
Scene accountScene() {
    return {"account",
            [](Node& root) {
                show(root, "menuPanel");
                for (const char* list : {"menuPanel/recievePanel", "menuPanel/sentPanel"}) {
                    Node& rows = *root.find(list);
                    rows.clearRows();
                    for (int i = 0; i < 9; ++i) {
                        Node& row = rows.addRow();
                        row.find("time")->setText("2026-12-23 14:05:00");
                        row.find("amount")->setText("139900");
                        for (const char* status : {"memberId", "memberId1"}) {
                            if (Node* label = row.find(status)) label->setText("CANCELLED");
                        }
                        row.find("button")->setUsable(i % 2 == 0);
                    }
                }
                root.find("menuPanel/balance")->setText("1399000.5");
                root.find("menuPanel/sponsorID")->setText("AGENT-0007");
                root.find("menuPanel/response")->setText("Operation Success");
            },
            false};
}

// The reports page with a month of rows, a chart, and its password tab. Not a game page: it
// has no board, clock or balance to keep in sight.
std::vector<Scene> reportScenes() {
    const auto fill = [](Node& root, const char* rowsPath) {
        Node& rows = *root.find(rowsPath);
        Node& chart = *root.find("chart");
        for (int day = 1; day <= 31; ++day) {
            Node& row = rows.addRow();
            for (const char* label :
                 {"status", "qty", "points", "drawpoints", "DrawDate", "drawtime", "amount"}) {
                row.find(label)->setText("-1399000.50");
            }
            row.find("Ticket")->setText("2026-12-" + std::to_string(10 + day % 20));
            Node& bar = chart.addRow();
            bar.find("day")->setText("2026-12-01");
            bar.find("sales")->setText(std::to_string(100 * day));
            bar.find("winnings")->setText(std::to_string(70 * (day % 5)));
        }
    };
    return {
        {"cash", [fill](Node& root) { fill(root, "result_tab/claimPanelone"); }, false},
        {"ledger",
         [fill](Node& root) {
             root.find("result_tab")->setShown(false);
             show(root, "claimTab");
             fill(root, "claimTab/claimPanelTwo");
         },
         false},
        {"password",
         [](Node& root) {
             for (const char* tab : {"result_tab", "claimTab", "dates"}) {
                 root.find(tab)->setShown(false);
             }
             show(root, "passwordChange");
             root.find("passwordChange/passResult")->setText("New Passwords do not match");
             root.find("passwordChange/responseText")->setText("Wrong Pin");
             root.find("passwordChange/pointsID")->setText("1399000");
         },
         false},
        {"shift",
         [](Node& root) {
             for (const char* tab : {"result_tab", "claimTab", "dates"})
                 root.find(tab)->setShown(false);
             show(root, "shiftTab");
             Node& rows = *root.find("shiftTab/shiftRows");
             for (int i = 0; i < 12; ++i) {
                 Node& row = rows.addRow();
                 row.find("number")->setText("482913377120");
                 row.find("game")->setText("football");
                 row.find("draw")->setText("12:55");
                 row.find("terminalStake")->setText("139900");
                 row.find("officeStake")->setText("139900");
                 row.find("win")->setText("1399000");
                 row.find("paid")->setText("yes");
                 row.find("deleted")->setText(i % 2 ? "no" : "yes");
                 row.find("mark")->setText(i % 3 ? "deleted differs: back office yes"
                                                 : "only at the back office");
             }
             root.find("shiftTab/terminalTotal")->setText("13990000");
             root.find("shiftTab/officeTotal")->setText("13990000");
             root.find("shiftTab/differences")->setText("12");
         },
         false},
    };
}

// The results history with a full board, and one position over a day of draws.
std::vector<Scene> resultsHistoryScenes() {
    return {
        {"board",
         [](Node& root) {
             for (int i = 0; i < 20; ++i) {
                 root.find("mainPanel/resultsText/" + std::to_string(i))
                     ->setText(std::string(1, static_cast<char>('A' + i)) + "0907");
             }
             root.find("currentTime")->setText("09:00 AM");
         },
         false},
        {"position",
         [](Node& root) {
             root.find("mainPanel")->setShown(false);
             show(root, "indiPanel");
             Node& rows = *root.find("indiPanel/indiParent");
             for (int d = 0; d < 12; ++d) {
                 Node& nums = *rows.addRow().find("nums");
                 nums.find("0")->setText("  11:55 PM");
                 nums.find("1")->setText("A0007");
                 nums.find("2")->setText("K1099");
             }
         },
         false},
    };
}

std::vector<Scene> withAccount(std::vector<Scene> scenes) {
    scenes.push_back(accountScene());
    return scenes;
}

// The scenes of each page; a page not named here is walked as it opens.
const std::map<std::string, std::vector<Scene>>& scenesByScreen() {
    static const std::map<std::string, std::vector<Scene>> scenes = {
        {"Card16", withAccount(chipBoardScenes())},
        {"HorseGame", withAccount(chipBoardScenes())},
        {"FootballGame", withAccount(chipBoardScenes())},
        {"Vorla", withAccount(lotteryScenes())},
        {"Hockey", withAccount(lotteryScenes())},
        {"Reports", reportScenes()},
        {"ResultsHistory", resultsHistoryScenes()},
    };
    return scenes;
}

// Every screen that has a page.
QStringList pagedScreens() {
    QStringList screens;
    for (const QString& file : QDir(QStringLiteral(":/drawdesk/qml/screens"))
                                   .entryList({QStringLiteral("*.qml")}, QDir::Files)) {
        const QString name = file.chopped(4);
        if (name != QStringLiteral("ScreenUnavailable")) screens.push_back(name);
    }
    return screens;
}

bool derivesFrom(const QObject* object, const char* qmlType) {
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (QByteArray(meta->className()).startsWith(qmlType)) return true;
    }
    return false;
}

bool isAncestor(const QQuickItem* ancestor, const QQuickItem* item) {
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (at == ancestor) return true;
    }
    return false;
}

// Where an item's box is on the window (a text's bounding rectangle is its drawn text instead).
QRectF box(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

double sceneScale(const QQuickItem* item) {
    const QRectF unit = item->mapRectToScene(QRectF(0, 0, 100, 100));
    return unit.height() / 100;
}

// Draws something the operator would see: a filled rectangle, a picture, a text. (A bare frame
// leaves what is under it in sight.)
bool paints(const QQuickItem* item) {
    if (item->inherits("QQuickRectangle"))
        return item->property("color").value<QColor>().alpha() > 0;
    return item->inherits("QQuickImage") || item->inherits("QQuickText");
}

QString describe(const QQuickItem* item) {
    const QRectF at = box(item);
    QString name = QString::fromLatin1(item->metaObject()->className()).section('_', 0, 0);
    const QString node = item->property("node").toString();
    const QString text = item->property("text").toString();
    if (!node.isEmpty()) name += " node=" + node;
    if (!text.isEmpty()) name += " text=\"" + text.left(40) + "\"";
    if (!item->objectName().isEmpty()) name += " " + item->objectName();
    return name + QStringLiteral(" at %1,%2 %3x%4")
                      .arg(at.x())
                      .arg(at.y())
                      .arg(at.width())
                      .arg(at.height());
}

// What the operator reads or touches: a shown text, or a control bound to a node.
bool isOperatorPart(const QQuickItem* item) {
    if (!item->isVisible() || item->opacity() == 0) return false;
    if (item->inherits("QQuickText")) {
        return !item->property("text").toString().isEmpty() &&
               !item->property("isArtwork").toBool();
    }
    for (const char* control : {"BoundButton", "BoundHoldButton", "BoundCheck", "BoundToggle",
                                "BoundDropdown", "BoundTextInput"}) {
        if (derivesFrom(item, control)) return true;
    }
    return false;
}

// Where a part is drawn: a text's drawn text, a control's box, less what a clipping item round
// it (a scrolled list) cuts away.
QRectF drawnBox(const QQuickItem* item) {
    QRectF drawn =
        item->inherits("QQuickText") ? item->mapRectToScene(item->boundingRect()) : box(item);
    for (const QQuickItem* at = item->parentItem(); at; at = at->parentItem()) {
        if (at->clip()) drawn = drawn.intersected(box(at));
    }
    return drawn;
}

// What a text is written on: the nearest control or filled box round it (a button, a row, a
// figure's frame); none for a text on the page itself.
const QQuickItem* groundOf(const QQuickItem* text) {
    for (const QQuickItem* at = text->parentItem(); at; at = at->parentItem()) {
        if (paints(at) || isOperatorPart(at)) return at;
    }
    return nullptr;
}

// The panel a part is drawn on, or none for the page itself: a panel may lie over the page.
const QQuickItem* layerOf(const QQuickItem* item) {
    for (const QQuickItem* at = item->parentItem(); at; at = at->parentItem()) {
        if (derivesFrom(at, "BoundPanel")) return at;
    }
    return nullptr;
}

// No two texts or controls of one layer lie over each other, bar the label a control carries.
void expectNoOverlaps(const QList<QQuickItem*>& items) {
    struct Part {
        const QQuickItem* item;
        QRectF at;
        const QQuickItem* layer;
    };
    std::vector<Part> parts;
    for (const QQuickItem* item : items) {
        const QRectF drawn = drawnBox(item);
        if (isOperatorPart(item) && !drawn.isEmpty()) {
            parts.push_back({item, drawn.adjusted(1, 1, -1, -1), layerOf(item)});
        }
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            const Part& a = parts[i];
            const Part& b = parts[j];
            if (a.layer != b.layer || isAncestor(a.item, b.item) || isAncestor(b.item, a.item)) {
                continue;
            }
            EXPECT_FALSE(a.at.intersects(b.at))
                << describe(a.item).toStdString() << " overlaps " << describe(b.item).toStdString();
        }
    }
}

class ScreenLayoutTest : public PageFixture {
  protected:
    // A spooler program that cannot start, with a long name: its failure is the reason a
    // retailer reads, and no print job of a test ever reaches a real spooler.
    static constexpr const char* kMissingSpooler =
        "/opt/counter-spooler/bin/receipt-printer-front-desk-2";

    // No program shows documents either, with a long name: what "View" then says is read too.
    static constexpr const char* kMissingViewer =
        "/opt/counter-viewer/bin/portable-document-viewer-2";

    void configure(Settings& settings) override {
        settings.set("print.command", kMissingSpooler);
        settings.set("print.status", kMissingSpooler);
        settings.set("open.command", kMissingViewer);
    }

    // Walks the drawn page: touch targets, texts and what covers the board, clock or balance.
    void walk(const MainWindow& main, const Scene& scene, bool fullSize);
    void walkScreen(const std::string& screen, const std::vector<Scene>& scenes);
};

void ScreenLayoutTest::walk(const MainWindow& main, const Scene& scene, bool fullSize) {
    const QList<QQuickItem*> items = main.items();
    const QRectF page = box(qobject_cast<QQuickItem*>(main.page()));
    std::vector<const QQuickItem*> guarded;
    for (QQuickItem* item : items) {
        if (!item->isVisible()) continue;
        if (item->property("isHoldControl").toBool() || item->inherits("QQuickMouseArea") ||
            item->inherits("QQuickTextInput") || item->inherits("QQuickComboBox")) {
            // Every touch target takes a fingertip at the full size; the page scales down
            // evenly below it.
            if (!fullSize || !item->isEnabled()) continue;
            const QRectF at = box(item);
            EXPECT_TRUE(at.width() >= 47.5 && at.height() >= 47.5)
                << "small touch target: " << describe(item).toStdString();
            EXPECT_TRUE(page.contains(at.adjusted(1, 1, -1, -1)))
                << "touch target off the page: " << describe(item).toStdString();
        }
        if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty() &&
            item->opacity() > 0 && !item->property("isArtwork").toBool()) {
            EXPECT_FALSE(item->property("truncated").toBool())
                << "cut-off text: " << describe(item).toStdString();
            const QRectF written = drawnBox(item);
            EXPECT_TRUE(written.isEmpty() || page.contains(written.adjusted(1, 1, -1, -1)))
                << "text off the page: " << describe(item).toStdString();
            const QQuickItem* ground = groundOf(item);
            EXPECT_TRUE(written.isEmpty() || !ground ||
                        drawnBox(ground).contains(written.adjusted(1, 1, -1, -1)))
                << "text out of its box: " << describe(item).toStdString() << " on "
                << describe(ground).toStdString();
            const QFont font = item->property("font").value<QFont>();
            const bool fits = item->property("fontSizeMode").toInt() != 0;
            const double smallest =
                fits ? item->property("minimumPixelSize").toDouble() : font.pixelSize();
            const double drawn = smallest * sceneScale(item);
            const double least = item->property("isCaption").toBool() ? 12 : 16;
            EXPECT_GE(drawn, least * (fullSize ? 1.0 : 0.75) - 0.01)
                << "small text: " << describe(item).toStdString();
        }
        const QString name = item->objectName();
        if (name == "board" || name == "drawClock" || name == "balance") guarded.push_back(item);
    }
    expectNoOverlaps(items);
    if (!scene.bettingOpen) return;
    const QString screen = main.page()->objectName();
    if (scenesByScreen().count(screen.toStdString())) {
        EXPECT_EQ(guarded.size(), 3u) << "a game page marks its board, draw clock and balance";
    }
    for (const QQuickItem* panel : items) {
        if (!panel->isVisible() || !derivesFrom(panel, "BoundPanel")) continue;
        for (const QQuickItem* target : guarded) {
            if (isAncestor(panel, target) || isAncestor(target, panel)) continue;
            const QRectF kept = box(target).adjusted(1, 1, -1, -1);
            for (const QQuickItem* part : items) {
                if (!part->isVisible() || part->opacity() == 0 || !isAncestor(panel, part) ||
                    !paints(part)) {
                    continue;
                }
                EXPECT_FALSE(part->mapRectToScene(part->boundingRect()).intersects(kept))
                    << describe(part).toStdString() << " covers " << describe(target).toStdString();
            }
        }
    }
}

void ScreenLayoutTest::walkScreen(const std::string& screen, const std::vector<Scene>& scenes) {
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        open(screen);
        if (HasFatalFailure()) return;
        ScreenBridge bridge(terminal->runtime());
        const auto main = show(bridge);
        ASSERT_NE(main->window(), nullptr);
        if (scene.prepare) scene.prepare(root());
        if (HasFatalFailure()) return;
        // Panels that grow in stand still before they are measured.
        bridge.sync();
        letAnimationsRun(400);
        const struct {
            int width;
            int height;
        } sizes[] = {{1280, 800}, {1024, 600}};
        for (const auto& size : sizes) {
            SCOPED_TRACE(size.width);
            main->window()->resize(size.width, size.height);
            frames(bridge, 3);
            // Drawing a frame lays rows, columns and fitted texts out anew; a text that wraps
            // anew is drawn so in the frame after.
            main->window()->grabWindow();
            const QImage image = main->window()->grabWindow();
            walk(*main, scene, size.width == 1280);
            const QString file = QStringLiteral("%1/layout-%2-%3-%4x%5.png")
                                     .arg(outputFolder(), QString::fromStdString(screen).toLower(),
                                          QString::fromLatin1(scene.name))
                                     .arg(size.width)
                                     .arg(size.height);
            EXPECT_TRUE(image.save(file)) << file.toStdString();
        }
    }
}

// Every page at 1280 x 800 and 1024 x 600, in each scene the operator meets it in: touch
// targets of at least 48 x 48 px at the full size, texts of at least 16 px (captions 12), no
// text cut off, no text or control over another, and no panel or banner over the board, the draw
// clock or the balance while betting is open. Each drawing goes to the test output folder for
// review.
TEST_F(ScreenLayoutTest, EveryPageIsReadableAndTouchableAtBothSizes) {
    const QStringList screens = pagedScreens();
    ASSERT_FALSE(screens.isEmpty());
    for (const QString& name : screens) {
        const std::string screen = name.toStdString();
        SCOPED_TRACE(screen);
        ASSERT_TRUE(terminal->runtime().hasScreen(screen))
            << "the page " << screen << " has no screen in the test terminal";
        const auto scenes = scenesByScreen().find(screen);
        walkScreen(screen, scenes != scenesByScreen().end() ? scenes->second
                                                            : std::vector<Scene>{{"open", {}}});
    }
}

// A print that failed, with a long reason, while the terminal's clock is off as well: both status
// lines at their longest are read in full on every game page, at both sizes, beside everything
// else the page shows.
TEST_F(ScreenLayoutTest, APrintFailureIsReadInFullOnEveryGamePage) {
    std::string why;
    ASSERT_FALSE(terminal->context().printCommand.print(temp.path() / "ticket.pdf", &why));
    terminal->context().state.clockOffsetSeconds = 125 * 60;
    for (const char* screen : {"Card16", "HorseGame", "FootballGame", "Vorla", "Hockey"}) {
        SCOPED_TRACE(screen);
        const Scene failed{"print-failed", [](Node& root) {
                               const Node& printer = *root.find("printerState");
                               ASSERT_EQ(printer.state(), "failed");
                               ASSERT_GT(printer.text().size(), 110u) << printer.text();
                               ASSERT_TRUE(root.find("clockWarning")->shown());
                           }};
        walkScreen(screen, {failed});
    }
}

// "View" on a ticket with no viewer to show it: on every game page the failure is read in full
// where the retailer looks, on the printer line or, where the reprint panel covers that line, in
// the panel, at both sizes.
TEST_F(ScreenLayoutTest, AViewWithNoViewerIsReadOnEveryGamePage) {
    const struct {
        const char* screen;
        const char* folder;
        const char* panel;
    } games[] = {
        {"Card16", "card", "reprintObj"},           {"HorseGame", "horse", "reprintObj"},
        {"FootballGame", "football", "reprintObj"}, {"Vorla", "vorla", "rePrintObj"},
        {"Hockey", "hockey", "rePrintObj"},
    };
    for (const auto& game : games) {
        SCOPED_TRACE(game.screen);
        const std::filesystem::path tickets = temp.path() / "private" / game.folder;
        std::filesystem::create_directories(tickets);
        std::ofstream(tickets / "535688873877(12_55(12500(.pdf") << "%PDF-1.4";
        const std::string panel = game.panel;
        const Scene viewed{"view-failed", [this, panel](Node& root) {
                               Runtime& runtime = terminal->runtime();
                               ASSERT_TRUE(runtime.click("Reprint"));
                               ASSERT_TRUE(runtime.click(panel + "/reprintRows/0/button"));
                               ASSERT_TRUE(runtime.click(panel + "/ViewFile"));
                               terminal->tick(1.0 / 60);
                               const Node& printer = *root.find("printerState");
                               ASSERT_EQ(printer.state(), "view-failed");
                               ASSERT_NE(printer.text().find(kMissingViewer), std::string::npos);
                           }};
        walkScreen(game.screen, {viewed});
    }
}

// The results panels' drop-downs show the option the core chose, which is the date its
// request asks for.
TEST_F(ScreenLayoutTest, ResultsDropDownsShowTheChosenDate) {
    const struct {
        const char* screen;
        const char* panel;
        const char* opener;
    } cases[] = {
        {"Card16", "resultsPanel", "openResults"},
        {"Vorla", "resultPanel", "resultsOpen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        open(c.screen);
        if (HasFatalFailure()) return;
        ScreenBridge bridge(terminal->runtime());
        const auto main = show(bridge);
        ASSERT_NE(main->window(), nullptr);
        ASSERT_TRUE(bridge.click(c.opener));
        frames(bridge, 3);
        ASSERT_TRUE(root().find(c.panel)->shown());
        int checked = 0;
        for (QQuickItem* item : main->items()) {
            if (!item->inherits("QQuickComboBox") || !item->isVisible()) continue;
            const Node* node = root().find(item->property("node").toString().toStdString());
            ASSERT_NE(node, nullptr);
            // The draw times come with a server reply this test never gets.
            if (node->options().empty()) continue;
            ASSERT_GE(node->index(), 0);
            ASSERT_LT(node->index(), static_cast<int>(node->options().size()));
            EXPECT_EQ(item->property("displayText").toString().toStdString(),
                      node->options()[node->index()])
                << node->path();
            ++checked;
        }
        EXPECT_GE(checked, 3) << "year, month and day";
    }
}

}  // namespace
}  // namespace dd
