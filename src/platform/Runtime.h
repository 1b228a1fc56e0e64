#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/Key.h"
#include "platform/KeyBurst.h"
#include "platform/Screen.h"
#include "platform/Task.h"

namespace dd {

// The frame loop of the terminal, on one thread. tick(dt) runs, in order: finished HTTP
// transfers (their tasks resume), other per-frame pollers, due waits and delayed calls, waits of
// one frame and of a condition, the per-frame update of the surviving objects and of the open
// screen with its objects and its selected control; then a requested screen change. It also
// holds the event system (selected control, pointer, keys). Drawing is the front end's.
class Runtime {
  public:
    using ScreenFactory = std::function<std::unique_ptr<Screen>(Runtime&)>;

    explicit Runtime(HttpClient& http);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    // --- time -----------------------------------------------------------------------------
    void tick(double dt);
    double timeSinceStart() const { return time_; }
    std::uint64_t frameCount() const { return frame_; }
    double lastFrameDuration() const { return lastDt_; }

    // --- awaitables -----------------------------------------------------------------------
    struct WaitSeconds;
    struct WaitFrame;
    struct WaitCondition;
    struct WaitHttp;
    WaitSeconds seconds(double duration);
    WaitFrame nextFrame();
    WaitCondition until(std::function<bool()> condition);
    WaitHttp http(HttpRequest request);

    // A handler called once after a delay, owned by the scope (abandoned with it).
    void delay(TaskScope& scope, double seconds, std::function<void()> call);
    // Called once every frame until the returned id is removed (adapters' polling).
    std::uint64_t addFramePoller(std::function<void()> poll);
    void removeFramePoller(std::uint64_t id);
    // Work done outside the frame loop that the terminal is waiting for (a print job): `busy`
    // says whether any is under way. Together with the HTTP transfers in flight it makes
    // waitingOnOutside(), which keeps a simulated clock from running ahead of the world.
    std::uint64_t addOutsideWork(std::function<bool()> busy);
    void removeOutsideWork(std::uint64_t id);
    bool waitingOnOutside() const;

    // --- screens --------------------------------------------------------------------------
    void registerScreen(int buildIndex, std::string name, ScreenFactory factory);
    // Both take effect at the end of the frame; a name or index no screen has opens nothing.
    bool openScreen(int buildIndex);
    bool openScreen(std::string_view name);
    bool hasScreen(std::string_view name) const;
    std::optional<int> buildIndexOf(std::string_view name) const;
    Screen* currentScreen() const { return current_.get(); }
    // Performs a pending screen change now (the front end calls it before the first frame).
    void applyPendingScreen();

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Objects kept across screen changes; found by name together with the open screen's.
    void keepAcrossScreens(LiveObject& object);
    LiveObject* findObject(std::string_view name) const;
    // Safe from the object's own start or update: it is freed once that walk is over.
    void destroyObject(LiveObject& object);
    TaskScope& processTasks() { return processTasks_; }

    // --- events ---------------------------------------------------------------------------
    // The control used last, looked up by its path so a removed row never dangles.
    Node* selected() const;
    // The name of the control used last; empty when none.
    const std::string& selectedName() const { return selectedName_; }
    void select(const Node* node);
    // Each returns false when the open screen has no usable, visible node of that path.
    bool click(std::string_view path);
    bool pointerDown(std::string_view path);
    bool pointerUp(std::string_view path);
    bool type(std::string_view path, std::string text);
    bool submit(std::string_view path);
    bool choose(std::string_view path, int index);
    bool setToggle(std::string_view path, bool on);
    // A burst of keys ending in Enter, faster than a person types, is also typed into the open
    // screen's scan input and submitted there.
    void keyDown(Key key);
    // A key that the text input `field` takes as typing, before it does (the screen does not
    // hear it). The burst counts it all the same: when this is the Enter that ends a scan and
    // the open screen has a usable scan input, the field gets back the text it had before the
    // burst, the scan is typed into the scan input and submitted there, and true says that the
    // field must not act on this Enter.
    bool keyInField(Key key, std::string_view field);
    // True during the frame after the key went down.
    bool keyDownThisFrame(Key key) const;
    void setApplicationPaused(bool paused);

    HttpClient& httpClient() { return http_; }
    // Resumes the tasks whose replies have arrived, between frames: for a front end woken by
    // the client's sockets. A frame does the same first thing. True if any task resumed.
    bool deliverHttpReplies() { return resumeHttp(); }

  private:
    struct Timer {
        double due;
        std::coroutine_handle<> handle;
    };
    struct FrameWait {
        std::uint64_t registeredFrame;
        std::coroutine_handle<> handle;
        const std::function<bool()>* condition;
    };
    struct HttpWaitEntry {
        std::coroutine_handle<> handle;
        HttpResponse* out;
    };
    struct ScreenEntry {
        int buildIndex;
        std::string name;
        ScreenFactory factory;
    };

    std::uint64_t addTimer(double due, std::coroutine_handle<> handle);
    std::uint64_t addFrameWait(std::coroutine_handle<> handle,
                               const std::function<bool()>* condition);
    void removeWait(std::uint64_t id);
    std::uint64_t addHttpWait(HttpRequest request, std::coroutine_handle<> handle,
                              HttpResponse* out);
    void removeHttpWait(HttpRequestId id);
    Node* usableNode(std::string_view path) const;
    bool resumeHttp();
    void resumeTimers();
    void resumeFrameWaits();
    void updateObjects(double dt);
    const ScreenEntry* entryFor(std::variant<int, std::string> key) const;

    HttpClient& http_;
    double time_ = 0;
    double lastDt_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Timer> timers_;
    std::map<std::uint64_t, FrameWait> frameWaits_;
    std::unordered_map<HttpRequestId, HttpWaitEntry> httpWaits_;
    std::map<std::uint64_t, std::function<void()>> pollers_;
    std::map<std::uint64_t, std::function<bool()>> outsideWork_;

    std::vector<ScreenEntry> screens_;
    std::unique_ptr<Screen> current_;
    std::optional<const ScreenEntry*> pending_;
    std::vector<std::unique_ptr<LiveObject>> survivors_;
    std::vector<std::unique_ptr<LiveObject>> destroyedSurvivors_;
    TaskScope processTasks_;
    bool quitRequested_ = false;

    std::string selectedPath_;
    std::string selectedName_;
    std::vector<Key> keysThisFrame_;
    std::vector<Key> keysNextFrame_;
    KeyBurst keyBurst_;
    // The text input the burst under way began in, and the text it held before.
    std::string burstField_;
    std::string burstFieldText_;

  public:
    struct WaitSeconds {
        Runtime& runtime;
        double duration;
        std::uint64_t id = 0;
        WaitSeconds(Runtime& r, double d) : runtime(r), duration(d) {}
        WaitSeconds(const WaitSeconds&) = delete;
        ~WaitSeconds() {
            if (id) runtime.removeWait(id);
        }
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            id = runtime.addTimer(runtime.time_ + duration, handle);
        }
        void await_resume() noexcept { id = 0; }
    };
    struct WaitFrame {
        Runtime& runtime;
        std::uint64_t id = 0;
        explicit WaitFrame(Runtime& r) : runtime(r) {}
        WaitFrame(const WaitFrame&) = delete;
        ~WaitFrame() {
            if (id) runtime.removeWait(id);
        }
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            id = runtime.addFrameWait(handle, nullptr);
        }
        void await_resume() noexcept { id = 0; }
    };
    struct WaitCondition {
        Runtime& runtime;
        std::function<bool()> condition;
        std::uint64_t id = 0;
        WaitCondition(Runtime& r, std::function<bool()> c) : runtime(r), condition(std::move(c)) {}
        WaitCondition(const WaitCondition&) = delete;
        ~WaitCondition() {
            if (id) runtime.removeWait(id);
        }
        bool await_ready() const { return condition(); }
        void await_suspend(std::coroutine_handle<> handle) {
            id = runtime.addFrameWait(handle, &condition);
        }
        void await_resume() noexcept { id = 0; }
    };
    struct WaitHttp {
        Runtime& runtime;
        HttpRequest request;
        HttpResponse response;
        HttpRequestId id = 0;
        WaitHttp(Runtime& r, HttpRequest req) : runtime(r), request(std::move(req)) {}
        WaitHttp(const WaitHttp&) = delete;
        ~WaitHttp() {
            if (id) runtime.removeHttpWait(id);
        }
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            id = runtime.addHttpWait(std::move(request), handle, &response);
        }
        HttpResponse await_resume() noexcept {
            id = 0;
            return std::move(response);
        }
    };
};

}  // namespace dd
