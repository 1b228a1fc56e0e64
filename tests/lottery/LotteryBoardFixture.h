/*
 * Puts a number board on a minimal screen so that tests can press, toggle and type without the
 * draw controller. open() has to come first, because board() and node() work on the runtime's
 * current screen. Input goes through the runtime by node path, and quantity() and keys() read the
 * outcome back from the board's bet table.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lottery/LotteryTable.h"
#include "lottery/thousandmainLogic.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "support/FakeHttpClient.h"

namespace dd::test {

// A bare screen that owns a number board and gives it its frame, as the draw controller does.
class BoardScreen : public Screen {
  public:
    BoardScreen(Runtime& runtime, const LotteryTable& table)
        : Screen(runtime, "lotteryBoard", table.sceneNum), board(root(), runtime, table) {}
    void update(double) override { board.update(); }
    thousandmainLogic board;
};

// A number board of one edition on an open screen; tests drive pointer, toggles, keys and
// frames by hand.
class LotteryBoardFixture : public ::testing::Test {
  protected:
    LotteryBoardFixture() : runtime(http) {}

    void open(const LotteryTable& table) {
        // The factory keeps a reference to the table, so the table must outlive the registration.
        runtime.registerScreen(table.sceneNum, "lotteryBoard", [&table](Runtime& r) {
            return std::make_unique<BoardScreen>(r, table);
        });
        runtime.openScreen(table.sceneNum);
        // Opening leaves the change pending; applying it here makes board() usable without
        // stepping a frame.
        runtime.applyPendingScreen();
    }
    // The cast is unchecked and holds only while a BoardScreen is current.
    thousandmainLogic& board() { return static_cast<BoardScreen*>(runtime.currentScreen())->board; }
    Node& node(std::string_view path) { return runtime.currentScreen()->require(path); }
    static std::string cell(int index) { return "allTarget/" + std::to_string(index) + "/button"; }
    static std::string line(int index) { return "multBets/" + std::to_string(index) + "/tmpIn"; }
    void tap(const std::string& path) {
        ASSERT_TRUE(runtime.pointerDown(path)) << path;
        ASSERT_TRUE(runtime.pointerUp(path)) << path;
    }
    void click(const std::string& path) { ASSERT_TRUE(runtime.click(path)) << path; }
    void toggle(const std::string& path, bool on) {
        ASSERT_TRUE(runtime.setToggle(path, on)) << path;
    }
    void key(KeyCode code) {
        runtime.keyDown(Key::of(code));
        // The tick runs BoardScreen::update, which lets the board act on the key.
        runtime.tick(0.01);
    }
    int quantity(const std::string& key) {
        const auto& table = board().betvalue();
        const auto it = table.find(key);
        // An absent key reads as 0.
        return it == table.end() ? 0 : it->second;
    }
    std::string keys() {
        std::string text;
        for (const auto& [k, q] : board().betvalue()) text += k + "=" + std::to_string(q) + " ";
        return text;
    }
    std::string qty(int index) {
        return node("allTarget/" + std::to_string(index) + "/qty").text();
    }

    // Declared before the runtime, which is built on it and must be destroyed first.
    FakeHttpClient http;
    Runtime runtime;
};

}  // namespace dd::test
