/*
 * Mirrors the open game screen into a node tree of its own by polling. The constructor builds the
 * fixed nodes and registers refresh() with the runtime; each refresh looks the open screen up in
 * kGames and copies texts and pictures by node path. The helpers read a missing node as empty text
 * or as not visible, so a screen without one of the paths leaves that line blank. What lasts
 * between frames is the tree and shownBet_, the bet last drawn.
 */
#include "shell/CustomerDisplay.h"

#include <charconv>
#include <string_view>

#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/Settings.h"
#include "server/LoginState.h"

namespace dd {
namespace {

// The screens the customer sees a game on, by screen name, and where each keeps what is shown.
struct GameView {
    std::string_view screen;
    std::string_view title;
    // Picks the node paths refresh() reads: allTarget, nameText and qty for a lottery, all, button
    // and moneyText for a chip board.
    bool lottery;
    // The presentation, and the node that tells it runs: shown, or (an animator) playing.
    std::string_view presentation;
    // Searched from the screen's root; empty for a game without a presentation.
    std::string_view runningNode;
    bool runningWhilePlaying;
};
// A screen not listed here is shown as idle, and the first field must equal Screen::name()
// exactly.
constexpr GameView kGames[] = {
    {"Card16", "Card-16", false, "", "", false},
    {"HorseGame", "Horse Game", false, "race", "horseScene", false},
    {"FootballGame", "Football Game", false, "kick", "kickObj/anim", true},
    {"Vorla", "Vorla", true, "", "", false},
    {"Hockey", "Hockey", true, "kick", "camTwo", false},
};

// A missing node counts as not running. FootballGame runs while kickObj/anim has a non-empty
// state, HorseGame and Hockey while their node is visible.
bool presentationRuns(const Screen& screen, const GameView& game) {
    const Node* node = game.runningNode.empty() ? nullptr : screen.root().find(game.runningNode);
    if (!node) return false;
    return game.runningWhilePlaying ? !node->state().empty() : node->visibleInTree();
}

// Null for no open screen as well as for an unlisted one. The pointer leads into the constant
// table, so it stays valid.
const GameView* gameOf(const Screen* screen) {
    if (!screen) return nullptr;
    for (const auto& game : kGames) {
        if (game.screen == screen->name()) return &game;
    }
    return nullptr;
}

std::string textOf(const Screen& screen, std::string_view path) {
    const Node* node = screen.root().find(path);
    return node ? node->text() : std::string();
}

bool visible(const Screen& screen, std::string_view path) {
    const Node* node = path.empty() ? nullptr : screen.root().find(path);
    return node && node->visibleInTree();
}

// The sale's words and the ticket number under them; returns the number's label.
Node& saleNodes(Node& sale) {
    sale.label("saleText", "Ticket Saved");
    return sale.label("ticketNumber");
}

// Compares text, not a number: just "" and "0" count as nothing.
bool carriesAmount(const std::string& amount) {
    return !amount.empty() && amount != "0";
}

}  // namespace

std::optional<int> CustomerDisplay::screenNumber(const Settings& settings) {
    const std::string value = settings.get(kSetting);
    int number = -1;
    // The end pointer must reach the end of the text: "2" gives 2, "2x" stops early and is
    // refused, "off" does not parse, and "-1" parses but falls to the range test.
    const auto parsed = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || parsed.ec != std::errc() || parsed.ptr != value.data() + value.size() ||
        number < 0)
        return std::nullopt;
    return number;
}

// The node members are references into root_, so root_ has to be declared before them, and sale_
// before ticketNumber_, which is made inside it.
CustomerDisplay::CustomerDisplay(Runtime& runtime, const AppState& state)
    : runtime_(runtime),
      state_(state),
      root_(NodeKind::Group, ""),
      view_(root_.label("view", "idle")),
      game_(root_.label("game")),
      drawClock_(root_.label("drawClock")),
      lastResult_(root_.label("lastResult")),
      resultPicture_(root_.image("resultPicture")),
      bet_(root_.rows("bet",
                      [](Node& row) {
                          row.label("name");
                          row.label("amount");
                      })),
      stake_(root_.label("stake")),
      sale_(root_.group("sale")),
      ticketNumber_(saleNodes(sale_)),
      winnings_(root_.label("winnings")),
      presentation_(root_.label("presentation")) {
    sale_.setShown(false);
    // The poller captures this, so the runtime must outlive the display and the destructor must
    // take the poller out again.
    poller_ = runtime_.addFramePoller([this] { refresh(); });
}

CustomerDisplay::~CustomerDisplay() {
    runtime_.removeFramePoller(poller_);
}

void CustomerDisplay::refresh() {
    const Screen* screen = runtime_.currentScreen();
    const GameView* game = gameOf(screen);
    // The draw clock, result, stake and winnings keep their last texts while idle; `view` is what
    // tells that no game is shown.
    if (!game) {
        view_.setText("idle");
        game_.setText("");
        sale_.setShown(false);
        presentation_.setText("");
        showBet({});
        return;
    }
    view_.setText(game->lottery ? "lottery" : "chipboard");
    game_.setText(std::string(game->title));
    drawClock_.setText(textOf(*screen, "timetext"));

    BetLines lines;
    const Node* cells = screen->root().find(game->lottery ? "allTarget" : "all");
    // The loop test also covers a screen without the cell node, which then shows an empty bet.
    for (std::size_t i = 0; cells && i < cells->rowCount(); ++i) {
        const Node& cell = *cells->children()[i];
        const Node* name = cell.find(game->lottery ? "nameText" : "button");
        const Node* amount = cell.find(game->lottery ? "qty" : "moneyText");
        // Amounts "", "50" and "0" on three cells give one line, the one with 50.
        if (name && amount && carriesAmount(amount->text()))
            lines.emplace_back(name->text(), amount->text());
    }
    showBet(lines);

    if (game->lottery) {
        std::string results;
        if (const Node* labels = screen->root().find("resultText")) {
            for (const auto& label : labels->children()) {
                // Empty labels add no gap: "7", "" and "3" become "7  3".
                if (label->text().empty()) continue;
                if (!results.empty()) results += "  ";
                results += label->text();
            }
        }
        lastResult_.setText(results);
        // Each branch empties the result node of the other kind, so nothing stays behind when the
        // retailer changes from a chip board to a lottery.
        resultPicture_.setPicture("");
        stake_.setText(textOf(*screen, "betDoubleText"));
    } else {
        lastResult_.setText("");
        const Node* picture = screen->root().find("resultImage");
        resultPicture_.setPicture(picture ? picture->picture() : std::string());
        stake_.setText(textOf(*screen, "betText"));
    }

    const bool sold = visible(*screen, "betSent");
    sale_.setShown(sold);
    ticketNumber_.setText(sold ? state_.lastSoldTicket : std::string());

    // A win on the last draw, else the points of a winning ticket the retailer just checked.
    std::string won = textOf(*screen, "result");
    // A result of "0" is cleared so that the checked ticket below gets its turn.
    if (!carriesAmount(won)) won.clear();
    const Node* caption = screen->root().find("abinfo/anim/textIm");
    if (won.empty() && visible(*screen, "abinfo/ticketInfoText") && caption &&
        caption->picture() == "winImtext") {
        const std::string points = textOf(*screen, "abinfo/ticketInfoText/scanText");
        // Keeps the last word: "You won 250" gives "250". Without a space find_last_of returns
        // npos, which plus one wraps to 0, so the whole text is kept.
        won = points.substr(points.find_last_of(' ') + 1);
    }
    winnings_.setText(won);

    presentation_.setText(presentationRuns(*screen, *game) ? std::string(game->presentation)
                                                           : std::string());
}

void CustomerDisplay::showBet(const BetLines& lines) {
    // Rows are rebuilt only when the bet changed, so an unchanged bet redraws nothing.
    if (lines == shownBet_) return;
    shownBet_ = lines;
    bet_.clearRows();
    for (const auto& [name, amount] : lines) {
        Node& row = bet_.addRow();
        // The row template given in the constructor makes both nodes, so find() needs no null test
        // here.
        row.find("name")->setText(name);
        row.find("amount")->setText(amount);
    }
}

}  // namespace dd
