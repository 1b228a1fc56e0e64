/*
 * Drives a ScreenBridge over a Runtime with two small screens and a fake HTTP client. State flows
 * out when a test changes core nodes and calls sync(): the NodeProxy objects then show the new
 * values and signal what changed. Input flows in through the bridge's own methods, after which
 * node and proxy agree without a further sync(). Proxies belong to paths rather than nodes, so the
 * tests keep their pointers while screens and rows are replaced beneath them.
 */
#include "app/ScreenBridge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "support/FakeHttpClient.h"

namespace dd {
namespace {

// Counts the emissions of one signal while it lives.
class SignalCount {
  public:
    template <class Sender, class Signal>
    SignalCount(Sender* sender, Signal signal)
        : connection_(QObject::connect(sender, signal, [this] { ++count_; })) {}
    // The connected lambda holds this object's address. A copy would count nothing itself, and its
    // destructor would cut the original's connection.
    SignalCount(const SignalCount&) = delete;
    SignalCount& operator=(const SignalCount&) = delete;
    // The sender can outlive the counter, as proxies do here; an emission after that would write
    // to a destroyed object.
    ~SignalCount() { QObject::disconnect(connection_); }
    int count() const { return count_; }

  private:
    int count_ = 0;
    QMetaObject::Connection connection_;
};

// A screen with one node of each kind the pages use, and handlers that change them.
class ProbeScreen : public Screen {
  public:
    ProbeScreen(Runtime& runtime, std::string name, int index)
        : Screen(runtime, std::move(name), index) {
        root().label("title", "Hello");
        root().group("panel").label("inner", "inside");
        // The handler changes a different node, so a test can see that a click's side effects
        // reach the proxies too.
        root().button("go", [this] {
            ++clicks;
            require("title").setText("clicked");
        });
        root().button("locked").setUsable(false);
        root().textInput("name", 8);
        root().dropdown("pick", {"a", "b", "c"});
        root().toggle("sound");
        // Every added row gets its own "label" child, reached by a zero-based index:
        // "list/1/label" is the label of the second row.
        root().rows("list", [](Node& row) { row.label("label"); });
        root().animator("coin");
        // Having an onPress handler, even an empty one, is what makes this button holdable; "go"
        // has only a click handler and is not.
        root().button("cell").onPress = [] {};
    }
    void keyDown(Key key) override { keys.push_back(key.name()); }

    int clicks = 0;
    std::vector<std::string> keys;
};

class ScreenBridgeTest : public ::testing::Test {
  protected:
    ScreenBridgeTest() : runtime(http), bridge(runtime) {
        runtime.registerScreen(
            1, "Probe", [](Runtime& r) { return std::make_unique<ProbeScreen>(r, "Probe", 1); });
        // Shares the path "title" with the probe screen but has no "go", so a switch shows both a
        // proxy that finds a new node and one that loses its node.
        runtime.registerScreen(2, "Other", [](Runtime& r) {
            auto screen = std::make_unique<Screen>(r, "Other", 2);
            screen->root().label("title", "Other title");
            return screen;
        });
        open("Probe");
    }

    // The bridge follows a screen change only at sync(), so that call comes last. Node and screen
    // references taken before open() belong to the old screen and must be fetched again.
    void open(std::string_view name) {
        runtime.openScreen(name);
        runtime.applyPendingScreen();
        bridge.sync();
    }
    // Throws std::bad_cast while "Other" is open, so call it only with the probe screen current.
    ProbeScreen& probe() { return dynamic_cast<ProbeScreen&>(*runtime.currentScreen()); }
    // Gives the core's node, where bridge.node() gives the proxy. The lookup result is
    // dereferenced unchecked, so the path must exist on the current screen.
    Node& node(std::string_view path) { return *runtime.currentScreen()->node(path); }

    // The order of these members matters: the runtime is built on the client and the bridge on the
    // runtime, and they are destroyed in reverse.
    test::FakeHttpClient http;
    Runtime runtime;
    ScreenBridge bridge;
};

TEST_F(ScreenBridgeTest, ProxyShowsTheNodeAndSignalsOnlyWhatChanged) {
    NodeProxy* title = bridge.node("title");
    EXPECT_TRUE(title->exists());
    EXPECT_EQ(title->kind(), "label");
    EXPECT_EQ(title->text(), "Hello");
    EXPECT_EQ(bridge.node("title"), title) << "one proxy per path";

    SignalCount text(title, &NodeProxy::textChanged);
    SignalCount shown(title, &NodeProxy::shownChanged);
    node("title").setText("Changed");
    bridge.sync();
    EXPECT_EQ(title->text(), "Changed");
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(shown.count(), 0);

    bridge.sync();
    node("name").setText("elsewhere");
    bridge.sync();
    EXPECT_EQ(text.count(), 1) << "neither a repeated sync nor another node's change signals";
}

TEST_F(ScreenBridgeTest, ProxyCarriesEveryKindOfState) {
    Node& pick = node("pick");
    pick.setIndex(2);
    pick.setColor("#ff000080");
    Node& name = node("name");
    name.setNumeric(true);
    name.setFocused(true);
    node("sound").setOn(true);
    node("title").setPosition(1.5f, 2.5f, 3.5f);
    node("title").setRotation(90);
    node("title").setRotationX(58.5f);
    node("title").setRotationY(-0.5f);
    runtime.currentScreen()->root().setAnchors(0.1f, 0.2f, 0.9f, 0.8f);
    bridge.sync();

    EXPECT_EQ(bridge.node("pick")->options(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(bridge.node("pick")->index(), 2);
    EXPECT_TRUE(bridge.node("pick")->hasTint());
    EXPECT_EQ(bridge.node("pick")->tint(), QColor(255, 0, 0, 128));
    EXPECT_EQ(bridge.node("name")->charLimit(), 8);
    EXPECT_TRUE(bridge.node("name")->numeric());
    EXPECT_TRUE(bridge.node("name")->focused());
    EXPECT_TRUE(bridge.node("sound")->on());
    EXPECT_DOUBLE_EQ(bridge.node("title")->posY(), 2.5);
    EXPECT_DOUBLE_EQ(bridge.node("title")->rotation(), 90);
    EXPECT_DOUBLE_EQ(bridge.node("title")->rotationX(), 58.5);
    EXPECT_DOUBLE_EQ(bridge.node("title")->rotationY(), -0.5);
    EXPECT_FALSE(bridge.node("locked")->usable());
    NodeProxy* root = bridge.node("");
    EXPECT_TRUE(root->exists());
    // The anchors are set as floats, and 0.1f widened to double is not exactly 0.1, hence the
    // tolerance. Values such as 2.5 and 58.5 above are exact in binary and can be compared
    // directly.
    EXPECT_NEAR(root->anchorMinX(), 0.1, 1e-6);
    EXPECT_NEAR(root->anchorMaxY(), 0.8, 1e-6);
}

// The core plays an animation again by setting the same state: the text does not change, the
// proxy still tells the page to play.
TEST_F(ScreenBridgeTest, AnimatorCountsEveryPlayEvenOfTheSameState) {
    NodeProxy* coin = bridge.node("coin");
    SignalCount played(coin, &NodeProxy::played);
    SignalCount stateText(coin, &NodeProxy::stateChanged);
    // Syncing inside the loop lets the bridge see each play separately. The state text changes in
    // the first round only, which gives three plays against one stateChanged.
    for (int i = 0; i < 3; ++i) {
        node("coin").setState("fly");
        bridge.sync();
    }
    EXPECT_EQ(coin->state(), "fly");
    EXPECT_EQ(played.count(), 3);
    EXPECT_EQ(coin->plays(), 3);
    EXPECT_EQ(stateText.count(), 1);

    node("title").setText("elsewhere");
    bridge.sync();
    EXPECT_EQ(played.count(), 3) << "another node's change plays nothing";

    open("Other");
    open("Probe");
    EXPECT_EQ(played.count(), 3) << "a node found anew shows its state without playing it";
}

TEST_F(ScreenBridgeTest, ProxyTellsHoldControlsFromClickControls) {
    EXPECT_TRUE(bridge.node("cell")->holdable());
    EXPECT_FALSE(bridge.node("go")->holdable());
    EXPECT_FALSE(bridge.node("nowhere")->holdable());
}

TEST_F(ScreenBridgeTest, HidingAParentHidesTheChildInTheTree) {
    NodeProxy* inner = bridge.node("panel/inner");
    ASSERT_TRUE(inner->visibleInTree());
    SignalCount visible(inner, &NodeProxy::visibleInTreeChanged);
    node("panel").setShown(false);
    bridge.sync();
    // shown() is the node's own flag and stays true; visibleInTree() also takes in the parents, so
    // hiding the panel changes only that one.
    EXPECT_TRUE(inner->shown());
    EXPECT_FALSE(inner->visibleInTree());
    EXPECT_EQ(visible.count(), 1);
}

TEST_F(ScreenBridgeTest, ScreenChangeRebindsProxiesAndRenames) {
    NodeProxy* title = bridge.node("title");
    NodeProxy* go = bridge.node("go");
    SignalCount renamed(&bridge, &ScreenBridge::screenNameChanged);
    EXPECT_EQ(bridge.screenName(), "Probe");

    open("Other");
    EXPECT_EQ(bridge.screenName(), "Other");
    EXPECT_EQ(renamed.count(), 1);
    // The pointer was fetched on the old screen and not asked for again: the same proxy now shows
    // the node at its path on the new screen.
    EXPECT_EQ(title->text(), "Other title");
    // With no node at its path the proxy remains usable and reports itself as neither existing nor
    // shown.
    EXPECT_FALSE(go->exists());
    EXPECT_FALSE(go->shown());
}

TEST_F(ScreenBridgeTest, ReopeningTheSameScreenShowsTheFreshOne) {
    // The new screen may well live at the old one's address: the proxy must not take it for
    // the old screen.
    NodeProxy* title = bridge.node("title");
    // Makes the old screen differ from a fresh one, so that "Hello" below can only come from the
    // new screen.
    node("title").setText("stale");
    bridge.sync();
    SignalCount renamed(&bridge, &ScreenBridge::screenNameChanged);
    open("Probe");
    EXPECT_EQ(title->text(), "Hello");
    // The name is "Probe" before and after, so replacing the screen alone does not signal a
    // rename.
    EXPECT_EQ(renamed.count(), 0);
}

TEST_F(ScreenBridgeTest, RowPathsFollowRowsThatAreReplaced) {
    Node& list = node("list");
    list.addRow().child("label")->setText("first");
    list.addRow().child("label")->setText("second");
    NodeProxy* rows = bridge.node("list");
    NodeProxy* second = bridge.node("list/1/label");
    bridge.sync();
    EXPECT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(second->text(), "second");

    list.clearRows();
    bridge.sync();
    // Clearing the rows leaves nothing at index 1, but the proxy stays bound to its path and finds
    // the new second row after the next sync.
    EXPECT_FALSE(second->exists());
    EXPECT_EQ(rows->rowCount(), 0);

    list.addRow().child("label")->setText("new first");
    list.addRow().child("label")->setText("new second");
    bridge.sync();
    EXPECT_TRUE(second->exists());
    EXPECT_EQ(second->text(), "new second");
}

TEST_F(ScreenBridgeTest, InputGoesToTheCoreAndShowsAtOnce) {
    EXPECT_TRUE(bridge.click("go"));
    EXPECT_EQ(probe().clicks, 1);
    // No sync() stands between the click and this check: the bridge has already brought the
    // proxies up to date when click() returns.
    EXPECT_EQ(bridge.node("title")->text(), "clicked");
    EXPECT_FALSE(bridge.click("locked")) << "an unusable button does nothing";
    EXPECT_FALSE(bridge.click("nowhere"));

    EXPECT_TRUE(bridge.type("name", "Ravi"));
    EXPECT_EQ(node("name").text(), "Ravi");
    EXPECT_EQ(bridge.node("name")->text(), "Ravi");
    EXPECT_FALSE(bridge.type("name", "Ravi")) << "the same text is not sent again";

    EXPECT_TRUE(bridge.choose("pick", 1));
    EXPECT_EQ(node("pick").index(), 1);
    // "pick" has three options, so the valid indexes are 0 to 2 and 7 is refused.
    EXPECT_FALSE(bridge.choose("pick", 7));

    EXPECT_TRUE(bridge.setToggle("sound", true));
    EXPECT_TRUE(node("sound").on());

    // These three report success although the probe screen sets no press, release or submit
    // handler on the two nodes.
    EXPECT_TRUE(bridge.press("go"));
    EXPECT_TRUE(bridge.release("go"));
    EXPECT_TRUE(bridge.submit("name"));
}

TEST_F(ScreenBridgeTest, KeysReachTheScreenByName) {
    EXPECT_TRUE(bridge.key("F2"));
    EXPECT_TRUE(bridge.keyPressed(Qt::Key_Space));
    EXPECT_TRUE(bridge.keyPressed(Qt::Key_Q));
    EXPECT_FALSE(bridge.key("NoSuchKey"));
    EXPECT_FALSE(bridge.keyPressed(Qt::Key_F1));
    // Accepted keys arrive in the order sent, the letter in lower case, and the two refused ones
    // leave no trace.
    EXPECT_EQ(probe().keys, (std::vector<std::string>{"F2", "Space", "q"}));
    // Besides keyDown() a key can be polled for: after one tick, Space counts as pressed in that
    // frame.
    runtime.tick(1.0 / 60);
    EXPECT_TRUE(runtime.keyDownThisFrame(Key::of(KeyCode::Space)));
}

TEST(ScreenBridgeKeys, QtKeysMapToTheCoreNames) {
    const struct {
        int qtKey;
        const char* name;
    } cases[] = {
        {Qt::Key_F2, "F2"},       {Qt::Key_F3, "F3"},        {Qt::Key_F5, "F5"},
        {Qt::Key_F11, "F11"},     {Qt::Key_Up, "Up"},        {Qt::Key_Left, "Left"},
        {Qt::Key_Space, "Space"}, {Qt::Key_Return, "Enter"}, {Qt::Key_Enter, "Enter"},
        {Qt::Key_A, "a"},         {Qt::Key_Z, "z"},          {Qt::Key_7, "7"},
        {Qt::Key_F1, ""},         {Qt::Key_F4, ""},          {Qt::Key_Tab, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenBridge::keyName(c.qtKey).toStdString(), c.name);
        // Keys without a mapping have an empty name, so the core's parser is asked only about the
        // others.
        if (*c.name) {
            Key parsed;
            EXPECT_TRUE(Key::parse(c.name, parsed)) << "the core knows every name we send";
        }
    }
}

TEST_F(ScreenBridgeTest, RecordsPathsTheScreenDoesNotHave) {
    bridge.node("title");
    bridge.node("ghost");
    bridge.node("ghost");
    bridge.node("panel/ghost");
    // A path is listed once, in the order first asked for, so the second "ghost" adds nothing. The
    // missing paths are those of the list without a node on the current screen.
    EXPECT_EQ(bridge.requestedPaths(), (QStringList{"title", "ghost", "panel/ghost"}));
    EXPECT_EQ(bridge.missingPaths(), (QStringList{"ghost", "panel/ghost"}));
}

// Alpha comes last in the eight-digit form: "#ff000080" is red at 0x80 = 128, whereas Qt's own
// #AARRGGBB order would read it as an opaque dark blue. Short forms double each digit, so "#0f0"
// is 0, 255, 0, and spaces around the text are ignored. Unreadable text gives an invalid QColor,
// which does not compare equal to black.
TEST(NodeProxyColors, ReadsTheScreensColourForms) {
    const struct {
        const char* text;
        QColor expected;
    } cases[] = {
        {"#ff0000", QColor(255, 0, 0)},    {"#ff000080", QColor(255, 0, 0, 128)},
        {"#0f0", QColor(0, 255, 0)},       {"white", QColor(255, 255, 255)},
        {" #102030 ", QColor(16, 32, 48)}, {"", QColor()},
        {"not a colour", QColor()},        {"#zz000000", QColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NodeProxy::parseColor(QString::fromLatin1(c.text)), c.expected);
    }
}

}  // namespace
}  // namespace dd
