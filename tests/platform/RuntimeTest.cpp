/*
 * Steps a Runtime by hand, one tick at a time, over a fake HTTP client, and checks when waiting
 * tasks resume, when screens change and when objects are started, updated and freed. The fixture
 * opens "First", and the tests then spawn coroutines in the current screen's task scope, send it
 * input or add objects to it. Coroutines report through references to locals of the test, screens
 * and objects mostly through the fixture's event list, so these must outlive whatever writes to
 * them. Time moves only by the length passed to each tick.
 */
#include "platform/Runtime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "support/FakeHttpClient.h"

namespace dd {
namespace {

// A screen whose behaviour the test supplies.
class ProbeScreen : public Screen {
  public:
    // The four nodes serve the click test: one that reacts, one not shown, one not usable, and an
    // input that holds at most 5 characters.
    ProbeScreen(Runtime& runtime, std::string name, int index, std::vector<std::string>& events)
        : Screen(runtime, std::move(name), index), events_(events) {
        root().button("go", [this] { events_.push_back(this->name() + ":go"); });
        root().button("hidden").setShown(false);
        root().button("off").setUsable(false);
        root().textInput("field", 5);
    }
    ~ProbeScreen() override { events_.push_back(name() + ":destroyed"); }
    void start() override { events_.push_back(name() + ":start"); }
    void keyDown(Key key) override { events_.push_back(name() + ":key " + key.name()); }

  private:
    std::vector<std::string>& events_;
};

class RuntimeTest : public ::testing::Test {
  protected:
    RuntimeTest() : runtime(http) {
        for (int i = 0; i < 2; ++i) {
            const std::string name = i == 0 ? "First" : "Second";
            // The name and index are captured by value because the factory runs after the loop's
            // locals are gone, and runs again whenever a test returns to the screen.
            runtime.registerScreen(i, name, [this, name, i](Runtime& r) {
                return std::make_unique<ProbeScreen>(r, name, i, events);
            });
        }
        // Opening only files a request. Applying it here without a tick leaves the frame count at
        // zero, so the first tick of a test is frame 1.
        runtime.openScreen(0);
        runtime.applyPendingScreen();
    }
    void frames(int count, double dt = 0.1) {
        for (int i = 0; i < count; ++i) runtime.tick(dt);
    }
    // Looked up on each call, because a screen change destroys the old screen; a reference kept
    // across the change would no longer be valid.
    TaskScope& scope() { return runtime.currentScreen()->tasks(); }

    std::vector<std::string> events;  // outlives the runtime, whose screens write to it
    // Declared before the runtime, so it is built before it and destroyed after it.
    test::FakeHttpClient http;
    Runtime runtime;
};

// Notes the runtime's time at the moment of resuming, not the time asked for, so a test can see
// which frame woke the task.
Task<> waitThenMark(Runtime& runtime, double seconds, std::vector<double>& marks) {
    co_await runtime.seconds(seconds);
    marks.push_back(runtime.timeSinceStart());
}

TEST_F(RuntimeTest, SecondsWaitResumesOnTheFirstFrameAtOrPastItsEnd) {
    std::vector<double> marks;
    scope().spawn(waitThenMark(runtime, 0.25, marks));
    // Two frames reach 0.2 s, short of 0.25. The third reaches 0.3 s and wakes the task, which is
    // the value marked.
    frames(2);
    EXPECT_TRUE(marks.empty());
    frames(1);
    ASSERT_EQ(marks.size(), 1u);
    // 0.1 has no exact double, so the time is compared with a tolerance.
    EXPECT_NEAR(marks[0], 0.3, 1e-9);
}

// Waits again as soon as it is resumed. If a tick also served waits added while it runs, several
// entries would carry the same frame number.
Task<> frameCounter(Runtime& runtime, std::vector<std::uint64_t>& seen) {
    for (int i = 0; i < 3; ++i) {
        co_await runtime.nextFrame();
        seen.push_back(runtime.frameCount());
    }
}

TEST_F(RuntimeTest, FrameWaitResumesOnceAFrameNeverTwiceInOneTick) {
    std::vector<std::uint64_t> seen;
    scope().spawn(frameCounter(runtime, seen));
    frames(3);
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{1, 2, 3}));
}

Task<> waitForFlag(Runtime& runtime, const bool& flag, bool& done) {
    // The condition refers to the test's own variable, so a write made between two frames is seen
    // at the next check.
    co_await runtime.until([&flag] { return flag; });
    done = true;
}

TEST_F(RuntimeTest, ConditionWaitIsCheckedEveryFrame) {
    bool flag = false;
    bool done = false;
    scope().spawn(waitForFlag(runtime, flag, done));
    frames(5);
    EXPECT_FALSE(done);
    flag = true;
    frames(1);
    EXPECT_TRUE(done);
}

// Folds a failed reply into the text with an "error:" prefix, so the task ends normally either way
// and any kind of reply would change the body.
Task<> fetch(Runtime& runtime, std::string& body) {
    HttpRequest request;
    request.url = "http://127.0.0.1/x";
    const auto response = co_await runtime.http(request);
    body = response.ok ? response.body : "error:" + response.error;
}

TEST_F(RuntimeTest, HttpReplyResumesTheTaskOnTheNextFrame) {
    std::string body;
    scope().spawn(fetch(runtime, body));
    http.replyBody("hello");
    // The reply has arrived, but the task is resumed only inside a tick.
    EXPECT_TRUE(body.empty());
    frames(1);
    EXPECT_EQ(body, "hello");
}

TEST_F(RuntimeTest, LeavingAScreenAbandonsItsWaitsAndCancelsItsTransfers) {
    std::vector<double> marks;
    std::string body = "untouched";
    scope().spawn(waitThenMark(runtime, 0.05, marks));
    scope().spawn(fetch(runtime, body));
    runtime.openScreen("Second");
    frames(1);  // the wait falls due in this frame, and the change happens only at its end
    EXPECT_EQ(marks.size(), 1u);
    // The fetch had no answer when First was left, so its request is cancelled with it.
    EXPECT_EQ(http.cancelled.size(), 1u);

    // scope() now belongs to Second. This time the change is applied with no frame in between, so
    // the wait is dropped before it can fall due.
    scope().spawn(waitThenMark(runtime, 0.05, marks));
    scope().spawn(fetch(runtime, body));
    runtime.openScreen("First");
    runtime.applyPendingScreen();
    // A reply after the cancelling must reach no task: the body keeps its first value and does not
    // even receive an error.
    http.replyBody("late");
    frames(3);
    EXPECT_EQ(marks.size(), 1u);
    EXPECT_EQ(http.cancelled.size(), 2u);
    EXPECT_EQ(body, "untouched");
}

TEST_F(RuntimeTest, ScreenChangeTakesEffectAtTheEndOfTheFrame) {
    // Drops the entries made while First was opened.
    events.clear();
    runtime.openScreen(1);
    EXPECT_EQ(runtime.currentScreen()->name(), "First");
    frames(1);
    EXPECT_EQ(runtime.currentScreen()->name(), "Second");
    // The old screen is gone before the new one starts. The list does not tell when Second was
    // constructed, since its constructor records nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"First:destroyed", "Second:start"}));
}

TEST_F(RuntimeTest, UnknownScreenOpensNothing) {
    EXPECT_FALSE(runtime.openScreen("Nowhere"));
    EXPECT_FALSE(runtime.openScreen(42));
    // A refused request must not stay pending either, so a frame is run to give it the chance to
    // take effect.
    frames(1);
    EXPECT_EQ(runtime.currentScreen()->name(), "First");
}

TEST_F(RuntimeTest, DelayedCallRunsOnceAndDiesWithItsScreen) {
    int calls = 0;
    runtime.delay(scope(), 0.15, [&calls] { ++calls; });
    // The delay of 0.15 s is over in the second frame, at 0.2 s; the other three show that the
    // call does not repeat.
    frames(5);
    EXPECT_EQ(calls, 1);
    runtime.delay(scope(), 0.15, [&calls] { ++calls; });
    // The change comes at the end of the next frame, 0.1 s into the 0.15 s delay, so the call goes
    // with the screen before it is due.
    runtime.openScreen(1);
    frames(5);
    EXPECT_EQ(calls, 1);
}

Task<int> answer(Runtime& runtime) {
    co_await runtime.nextFrame();
    co_return 42;
}

// Throws only after a wait, so the exception arises while a frame resumes the task and not inside
// spawn.
Task<> failing(Runtime& runtime) {
    co_await runtime.nextFrame();
    throw std::runtime_error("boom");
}

Task<> addUp(Runtime& runtime, int& out) {
    out = co_await answer(runtime) + co_await answer(runtime);
}

TEST_F(RuntimeTest, NestedTasksReturnValuesAndFailuresAreLogged) {
    std::vector<std::string> logged;
    const auto id = Log::subscribe([&](std::string_view m, LogType) { logged.emplace_back(m); });
    int sum = 0;
    scope().spawn(addUp(runtime, sum));
    scope().spawn(failing(runtime));
    frames(3);
    // The listener refers to a local of this test, so it has to be removed before that local goes.
    Log::unsubscribe(id);
    EXPECT_EQ(sum, 84);
    EXPECT_EQ(logged, (std::vector<std::string>{"ERROR : boom"}));
    // The task that threw leaves the scope just as the finished one does.
    EXPECT_EQ(scope().pending(), 0u);
}

Task<std::string> reply(Runtime& runtime, bool waits) {
    // Ends without suspending, so its result exists before anyone awaits it.
    if (!waits) co_return "at once";
    HttpRequest request;
    request.url = "http://127.0.0.1/x";
    const auto response = co_await runtime.http(request);
    // Turns a failed reply into an exception, which comes out in the caller at its co_await.
    if (!response.ok) throw std::runtime_error(response.error);
    co_return response.body;
}

// Work done between starting a call and awaiting it: the call is already out when it runs.
Task<> startThenAwait(Runtime& runtime, bool waits, std::vector<std::string>& events) {
    auto call = reply(runtime, waits);
    // Runs the call up to its first wait: either the request is sent or, with nothing to wait for,
    // the call has finished.
    call.start();
    events.push_back("meanwhile");
    // If the call failed, the await throws and nothing is added after "meanwhile".
    events.push_back(co_await std::move(call));
}

TEST_F(RuntimeTest, ATaskStartedBeforeItIsAwaitedRunsOnceAndHandsBackItsResult) {
    const struct {
        const char* name;
        bool waits;
        bool fails;
        std::vector<std::string> beforeTheReply;
        std::vector<std::string> after;
    } cases[] = {
        {"done before it is awaited",
         false,
         false,
         {"meanwhile", "at once"},
         {"meanwhile", "at once"}},
        {"answered after it is awaited", true, false, {"meanwhile"}, {"meanwhile", "hello"}},
        {"failing after it is awaited", true, true, {"meanwhile"}, {"meanwhile"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> logged;
        const auto id =
            Log::subscribe([&](std::string_view m, LogType) { logged.emplace_back(m); });
        std::vector<std::string> seen;
        // The fake client's list grows across the cases, so each case counts only what it added.
        const auto sent = http.requests.size();
        scope().spawn(startThenAwait(runtime, c.waits, seen));
        EXPECT_EQ(http.requests.size() - sent, c.waits ? 1u : 0u) << "sent when started";
        // No frame has run yet: spawn alone has taken the task as far as it can go.
        EXPECT_EQ(seen, c.beforeTheReply);
        if (c.fails) {
            http.fail("refused");
        } else {
            // Also reached by the first case, which sent no request; its result must stay "at
            // once".
            http.replyBody("hello");
        }
        frames(2);
        Log::unsubscribe(id);
        EXPECT_EQ(seen, c.after);
        EXPECT_EQ(logged, c.fails ? std::vector<std::string>{"ERROR : refused"}
                                  : std::vector<std::string>{});
        EXPECT_EQ(scope().pending(), 0u);
    }
}

// The started call is a local of the outer task. Dropping that task with its screen drops the call
// too and cancels its request, so the late reply adds nothing.
TEST_F(RuntimeTest, AStartedCallIsAbandonedWithTheTaskThatHoldsIt) {
    std::vector<std::string> seen;
    scope().spawn(startThenAwait(runtime, true, seen));
    runtime.openScreen("Second");
    frames(1);
    EXPECT_EQ(http.cancelled.size(), 1u);
    http.replyBody("late");
    frames(2);
    EXPECT_EQ(seen, std::vector<std::string>{"meanwhile"});
}

TEST_F(RuntimeTest, EventsReachOnlyShownUsableNodesAndRecordTheSelection) {
    EXPECT_TRUE(runtime.click("go"));
    EXPECT_EQ(runtime.selectedName(), "go");
    EXPECT_FALSE(runtime.click("hidden"));
    EXPECT_FALSE(runtime.click("off"));
    EXPECT_FALSE(runtime.click("missing"));
    // Refused clicks leave the earlier selection in place.
    EXPECT_EQ(runtime.selectedName(), "go");
    EXPECT_TRUE(runtime.type("field", "1234567"));
    EXPECT_EQ(runtime.currentScreen()->root().find("field")->text(), "12345");
    // Still the last entry, so neither the refused clicks nor the typing called a button's
    // handler.
    EXPECT_EQ(events.back(), "First:go");
}

// The screen's handler is called at once, inside keyDown, while the per-frame query turns true
// with the next tick and false with the one after.
TEST_F(RuntimeTest, KeyIsSeenDuringTheFollowingFrameOnly) {
    runtime.keyDown(Key::of(KeyCode::F2));
    EXPECT_EQ(events.back(), "First:key F2");
    frames(1);
    EXPECT_TRUE(runtime.keyDownThisFrame(Key::of(KeyCode::F2)));
    frames(1);
    EXPECT_FALSE(runtime.keyDownThisFrame(Key::of(KeyCode::F2)));
}

class Survivor : public LiveObject {
  public:
    Survivor(Runtime& runtime, int& updates)
        : LiveObject("keeper"), runtime_(runtime), updates_(updates) {}
    // The object asks to be kept only when it is started, so it needs a frame on its screen before
    // that screen is left.
    void start() override { runtime_.keepAcrossScreens(*this); }
    void update(double) override { ++updates_; }

  private:
    Runtime& runtime_;
    int& updates_;
};

TEST_F(RuntimeTest, ObjectsMarkedToSurviveOutliveTheirScreen) {
    int updates = 0;
    runtime.currentScreen()->addObject(std::make_unique<Survivor>(runtime, updates));
    frames(1);
    runtime.openScreen(1);
    frames(2);
    EXPECT_NE(runtime.findObject("keeper"), nullptr);
    // One update before the change is requested, one in the frame that ends with the change, and
    // one under the new screen.
    EXPECT_EQ(updates, 3);
}

// Logs its start, updates and end; in its update it may add a successor once and may destroy
// itself, and its end says whether it came while that update still ran.
class Recorder : public LiveObject {
  public:
    Recorder(Screen& screen, std::string name, std::vector<std::string>& log, bool removesItself,
             bool addsSuccessor)
        : LiveObject(std::move(name)),
          screen_(screen),
          log_(log),
          removesItself_(removesItself),
          addsSuccessor_(addsSuccessor) {}
    ~Recorder() override {
        // The flag is still set only if the object is freed between the first and last lines of
        // update.
        log_.push_back(name() + (inUpdate_ ? ":freed in its update" : ":freed"));
    }
    void start() override { log_.push_back(name() + ":start"); }
    void update(double) override {
        inUpdate_ = true;
        log_.push_back(name() + ":update");
        if (addsSuccessor_) {
            // Cleared first, so a later update adds no second successor. The successor gets false
            // for both flags, which ends the chain.
            addsSuccessor_ = false;
            screen_.addObject(
                std::make_unique<Recorder>(screen_, name() + "+", log_, false, false));
        }
        // The next line writes to a member, so the object must still exist when this call returns;
        // freeing has to wait until update is over.
        if (removesItself_) screen_.destroyObject(*this);
        inUpdate_ = false;
    }

  private:
    Screen& screen_;
    std::vector<std::string>& log_;
    bool removesItself_;
    bool addsSuccessor_;
    bool inUpdate_ = false;
};

TEST_F(RuntimeTest, ObjectThatDestroysItselfInItsUpdateIsFreedOnceTheUpdateIsOver) {
    Screen& screen = *runtime.currentScreen();
    screen.addObject(std::make_unique<Recorder>(screen, "chip", events, true, false));
    // Cleared after the object was added, yet its start is expected below: adding does not start
    // it, the frame does. The second frame shows that no update follows the freeing.
    events.clear();
    frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"chip:start", "chip:update", "chip:freed"}));
    EXPECT_EQ(runtime.findObject("chip"), nullptr);
}

TEST_F(RuntimeTest, ObjectAddedDuringAnUpdateStartsBeforeItsFirstUpdate) {
    Screen& screen = *runtime.currentScreen();
    screen.addObject(std::make_unique<Recorder>(screen, "first", events, false, true));
    events.clear();
    // "first" is updated once a frame, so the successor's only update, listed after the second of
    // these, belongs to the second frame.
    frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"first:start", "first:update", "first+:start",
                                                "first:update", "first+:update"}));
}

}  // namespace
}  // namespace dd
