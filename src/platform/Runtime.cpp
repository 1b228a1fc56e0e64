/*
 * Advances the application frame by frame: tick() moves the clock, resumes coroutines whose waits
 * are over, updates objects and finally switches screens. Waits are kept in tables of coroutine
 * handles, and an entry is taken out before its handle is resumed. Input calls find a node by its
 * path in the current screen and run its callbacks; key input also goes through a burst detector
 * that recognises scans. Opening a screen only records the request, so the caller goes on running
 * on the old screen until the end of the tick. Nothing here locks, so calls belong on one thread.
 */
#include "platform/Runtime.h"

#include <algorithm>

#include "platform/Log.h"

namespace dd {
namespace {

// The call is a parameter, so it is moved into the coroutine's own frame and lives through the
// wait. The runtime is held by reference and must outlive the task.
Task<> delayedCall(Runtime& runtime, double seconds, std::function<void()> call) {
    co_await runtime.seconds(seconds);
    call();
}

}  // namespace

Runtime::Runtime(HttpClient& http) : http_(http) {}

Runtime::~Runtime() {
    // Tasks first: their waits unregister themselves from the tables below.
    if (current_) current_->tasks().clear();
    // Clearing by hand fixes the order here, whatever order the members are declared in.
    current_.reset();
    processTasks_.clear();
    survivors_.clear();
    destroyedSurvivors_.clear();
}

// --- time ------------------------------------------------------------------------------------

void Runtime::tick(double dt) {
    // A negative step counts as none, so time_ never runs backwards.
    if (dt < 0) dt = 0;
    lastDt_ = dt;
    time_ += dt;
    ++frame_;
    // Keys pressed since the last tick count for this one frame. The source is cleared because a
    // moved-from container has no defined contents.
    keysThisFrame_ = std::move(keysNextFrame_);
    keysNextFrame_.clear();

    resumeHttp();
    // The ids are copied first because a poller may add or remove others: one added now first runs
    // in the next frame, one removed is skipped.
    for (const auto& id : [&] {
             std::vector<std::uint64_t> ids;
             for (const auto& [key, poll] : pollers_) ids.push_back(key);
             return ids;
         }()) {
        if (auto it = pollers_.find(id); it != pollers_.end()) it->second();
    }
    resumeTimers();
    resumeFrameWaits();
    updateObjects(dt);

    if (current_) current_->tasks().sweep();
    processTasks_.sweep();
    // Comes last, so no update or resumed task of the old screen is still on the stack when it is
    // destroyed.
    applyPendingScreen();
}

Runtime::WaitSeconds Runtime::seconds(double duration) {
    return WaitSeconds(*this, duration);
}

Runtime::WaitFrame Runtime::nextFrame() {
    return WaitFrame(*this);
}

Runtime::WaitCondition Runtime::until(std::function<bool()> condition) {
    return WaitCondition(*this, std::move(condition));
}

Runtime::WaitHttp Runtime::http(HttpRequest request) {
    return WaitHttp(*this, std::move(request));
}

void Runtime::delay(TaskScope& scope, double seconds, std::function<void()> call) {
    scope.spawn(delayedCall(*this, seconds, std::move(call)));
}

std::uint64_t Runtime::addFramePoller(std::function<void()> poll) {
    const auto id = nextId_++;
    pollers_.emplace(id, std::move(poll));
    return id;
}

void Runtime::removeFramePoller(std::uint64_t id) {
    pollers_.erase(id);
}

std::uint64_t Runtime::addOutsideWork(std::function<bool()> busy) {
    const auto id = nextId_++;
    outsideWork_.emplace(id, std::move(busy));
    return id;
}

void Runtime::removeOutsideWork(std::uint64_t id) {
    outsideWork_.erase(id);
}

// Stops at the first sign of work, so the busy callbacks are not all called each time and should
// have no side effects.
bool Runtime::waitingOnOutside() const {
    if (http_.inFlight() > 0) return true;
    return std::any_of(outsideWork_.begin(), outsideWork_.end(),
                       [](const auto& entry) { return entry.second(); });
}

// due is a point on the time_ clock, not a length: a wait of 2 s begun at 10 is due at 12.
std::uint64_t Runtime::addTimer(double due, std::coroutine_handle<> handle) {
    const auto id = nextId_++;
    timers_.emplace(id, Timer{due, handle});
    return id;
}

// Only the address of the condition is kept, so it must stay alive until the wait is resumed or
// removed.
std::uint64_t Runtime::addFrameWait(std::coroutine_handle<> handle,
                                    const std::function<bool()>* condition) {
    const auto id = nextId_++;
    frameWaits_.emplace(id, FrameWait{frame_, handle, condition});
    return id;
}

// Timers and frame waits draw their ids from one counter, so an id is in at most one table and
// erasing from both is enough.
void Runtime::removeWait(std::uint64_t id) {
    timers_.erase(id);
    frameWaits_.erase(id);
}

// resumeHttp() writes the response through out just before it resumes the handle, so out must stay
// valid until then or until removeHttpWait().
std::uint64_t Runtime::addHttpWait(HttpRequest request, std::coroutine_handle<> handle,
                                   HttpResponse* out) {
    const auto id = http_.start(std::move(request));
    httpWaits_[id] = HttpWaitEntry{handle, out};
    return id;
}

void Runtime::removeHttpWait(HttpRequestId id) {
    // Cancels only while the entry exists; resumeHttp() has already erased the entry of an
    // answered request.
    if (httpWaits_.erase(id) > 0) http_.cancel(id);
}

bool Runtime::resumeHttp() {
    bool resumed = false;
    for (auto& [id, response] : http_.poll()) {
        auto it = httpWaits_.find(id);
        if (it == httpWaits_.end()) continue;
        // Copied and erased before the resume, because the coroutine may add or remove waits and
        // so disturb the table.
        const auto entry = it->second;
        httpWaits_.erase(it);
        *entry.out = std::move(response);
        entry.handle.resume();
        resumed = true;
    }
    return resumed;
}

void Runtime::resumeTimers() {
    // Earliest first; a resumed task may add or drop waits, so look each one up again.
    std::vector<std::pair<double, std::uint64_t>> due;
    for (const auto& [id, timer] : timers_) {
        // A wait of six 1/60 s frames ends on the sixth, whatever the rounding of their sum.
        if (timer.due <= time_ + 1e-9) due.emplace_back(timer.due, id);
    }
    // Pairs with the same due time are ordered by id, and ids only grow, so such timers resume in
    // the order they were registered.
    std::stable_sort(due.begin(), due.end());
    for (const auto& [when, id] : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;
        const auto handle = it->second.handle;
        timers_.erase(it);
        handle.resume();
    }
}

void Runtime::resumeFrameWaits() {
    std::vector<std::uint64_t> ready;
    for (const auto& [id, wait] : frameWaits_) {
        // A wait made during frame 7, for example by a task that a timer has just resumed, is
        // first looked at in frame 8.
        if (wait.registeredFrame >= frame_) continue;
        if (wait.condition && !(*wait.condition)()) continue;
        // Conditions are all tested before anything is resumed, so a wait found ready still
        // resumes when an earlier task has made its condition false again.
        ready.push_back(id);
    }
    for (const auto id : ready) {
        auto it = frameWaits_.find(id);
        if (it == frameWaits_.end()) continue;
        const auto handle = it->second.handle;
        frameWaits_.erase(it);
        handle.resume();
    }
}

void Runtime::updateObjects(double dt) {
    // Objects added during the last frame start first, so they also get this frame's update.
    if (current_) current_->startObjects();
    // Walks by index and rereads the size, since an update may append survivors and invalidate
    // iterators. Destroyed objects leave null slots, so the positions hold until the erase below.
    for (std::size_t i = 0; i < survivors_.size(); ++i) {
        if (LiveObject* object = survivors_[i].get()) object->update(dt);
    }
    std::erase(survivors_, nullptr);
    // The destroyed objects live on in this local until the function returns, so references to
    // them hold through the screen's update.
    const auto freed = std::move(destroyedSurvivors_);
    destroyedSurvivors_.clear();
    if (!current_) return;
    current_->update(dt);
    current_->updateObjects(dt);
    if (Node* chosen = selected(); chosen && chosen->onSelectedFrame) chosen->onSelectedFrame();
}

// --- screens ---------------------------------------------------------------------------------

void Runtime::registerScreen(int buildIndex, std::string name, ScreenFactory factory) {
    screens_.push_back(ScreenEntry{buildIndex, std::move(name), std::move(factory)});
}

// Searches in the order of registration, so the first of two entries with the same index or name
// wins.
const Runtime::ScreenEntry* Runtime::entryFor(std::variant<int, std::string> key) const {
    for (const auto& entry : screens_) {
        if (std::holds_alternative<int>(key) ? entry.buildIndex == std::get<int>(key)
                                             : entry.name == std::get<std::string>(key)) {
            return &entry;
        }
    }
    return nullptr;
}

bool Runtime::openScreen(int buildIndex) {
    const auto* entry = entryFor(buildIndex);
    if (!entry) {
        Log::write("no screen with build index " + std::to_string(buildIndex));
        return false;
    }
    // A later request in the same frame replaces this one; a failed lookup leaves an earlier
    // request standing.
    pending_ = entry;
    return true;
}

bool Runtime::openScreen(std::string_view name) {
    const auto* entry = entryFor(std::string(name));
    if (!entry) {
        Log::write("no screen named " + std::string(name));
        return false;
    }
    pending_ = entry;
    return true;
}

bool Runtime::hasScreen(std::string_view name) const {
    return entryFor(std::string(name)) != nullptr;
}

std::optional<int> Runtime::buildIndexOf(std::string_view name) const {
    const auto* entry = entryFor(std::string(name));
    if (!entry) return std::nullopt;
    return entry->buildIndex;
}

void Runtime::applyPendingScreen() {
    if (!pending_) return;
    const ScreenEntry* entry = *pending_;
    // Cleared before the new screen starts, so an openScreen() call made in start() is kept for
    // the next tick.
    pending_.reset();
    // The selection is a path in the old screen's tree and must not pick out a node of the new
    // one.
    select(nullptr);
    if (current_) {
        // The controller's tasks go before the controller whose state they refer to.
        current_->tasks().clear();
        current_.reset();
    }
    current_ = entry->factory(*this);
    // A factory may give no screen; the runtime then goes on without one.
    if (!current_) return;
    current_->start();
    current_->startObjects();
}

void Runtime::keepAcrossScreens(LiveObject& object) {
    if (!current_) return;
    // Ownership moves from the screen to survivors_, so the object is not freed when the screen
    // is.
    if (auto owned = current_->releaseObject(object)) survivors_.push_back(std::move(owned));
}

LiveObject* Runtime::findObject(std::string_view name) const {
    for (const auto& object : survivors_) {
        // Slots can be null between destroyObject() and the next cleanup. Survivors come first, so
        // a kept object hides one of the same name on the screen.
        if (object && object->name() == name) return object.get();
    }
    return current_ ? current_->findObject(name) : nullptr;
}

void Runtime::destroyObject(LiveObject& object) {
    // Freed after the walk over the survivors, as the screen does with its own.
    for (auto& owned : survivors_) {
        if (owned.get() == &object) destroyedSurvivors_.push_back(std::move(owned));
    }
    if (current_) current_->destroyObject(object);
}

// --- events ----------------------------------------------------------------------------------

Node* Runtime::selected() const {
    // The path is looked up again on each call, so no pointer to a node that has gone is kept.
    if (!current_ || selectedPath_.empty()) return nullptr;
    return current_->root().find(selectedPath_);
}

void Runtime::select(const Node* node) {
    selectedPath_ = node ? node->path() : std::string();
    selectedName_ = node ? node->name() : std::string();
}

// The common gate for input: a node that is hidden or not usable is treated like one that is not
// there, and the input methods return false.
Node* Runtime::usableNode(std::string_view path) const {
    if (!current_) return nullptr;
    Node* node = current_->root().find(path);
    if (!node || !node->visibleInTree() || !node->usable()) return nullptr;
    return node;
}

bool Runtime::click(std::string_view path) {
    Node* node = usableNode(path);
    if (!node) return false;
    select(node);
    if (node->kind() == NodeKind::Toggle) {
        // The toggle flips before the press, release and click callbacks, so these see the new
        // state.
        node->setOn(!node->on());
        if (node->onChanged) node->onChanged();
    }
    // A click on a hold control is a tap: pointer down, then up.
    if (node->onPress) node->onPress();
    if (node->onRelease) node->onRelease();
    if (node->onClick) node->onClick();
    return true;
}

bool Runtime::pointerDown(std::string_view path) {
    Node* node = usableNode(path);
    if (!node) return false;
    select(node);
    if (node->onPress) node->onPress();
    return true;
}

bool Runtime::pointerUp(std::string_view path) {
    Node* node = usableNode(path);
    if (!node) return false;
    if (node->onRelease) node->onRelease();
    return true;
}

bool Runtime::type(std::string_view path, std::string text) {
    Node* node = usableNode(path);
    if (!node || node->kind() != NodeKind::TextInput) return false;
    select(node);
    // Replaces the whole text and does not append to it.
    node->setText(std::move(text));
    if (node->onChanged) node->onChanged();
    return true;
}

bool Runtime::submit(std::string_view path) {
    Node* node = usableNode(path);
    if (!node) return false;
    if (node->onSubmit) node->onSubmit();
    return true;
}

bool Runtime::choose(std::string_view path, int index) {
    Node* node = usableNode(path);
    if (!node || node->kind() != NodeKind::Dropdown) return false;
    // The negative test must come first, because a negative index would turn into a huge number in
    // the cast.
    if (index < 0 || static_cast<std::size_t>(index) >= node->options().size()) return false;
    select(node);
    node->setIndex(index);
    // Runs even when the same option is chosen again, unlike setToggle(), which stays silent when
    // nothing changes.
    if (node->onChanged) node->onChanged();
    return true;
}

bool Runtime::setToggle(std::string_view path, bool on) {
    Node* node = usableNode(path);
    if (!node || node->kind() != NodeKind::Toggle) return false;
    select(node);
    // Already as wanted: a success, but without onChanged.
    if (node->on() == on) return true;
    node->setOn(on);
    if (node->onChanged) node->onChanged();
    return true;
}

void Runtime::keyDown(Key key) {
    keysNextFrame_.push_back(key);
    if (current_) current_->keyDown(key);
    // A burst that starts outside a field forgets the remembered one, so keyInField() does not put
    // old text back for it.
    if (key.code == KeyCode::Letter && !keyBurst_.continuesAt(time_)) burstField_.clear();
    auto scan = keyBurst_.key(key, time_);
    if (!scan || !current_ || current_->scanInput().empty()) return;
    const std::string input = current_->scanInput();
    // Submits only if the scan input took the text.
    if (type(input, std::move(*scan))) submit(input);
}

// Returns true only for the key that completes a scan delivered to a usable scan input; with false
// the key is still the caller's to handle.
bool Runtime::keyInField(Key key, std::string_view field) {
    if (key.code == KeyCode::Letter && !keyBurst_.continuesAt(time_)) {
        const Node* node = usableNode(field);
        burstField_ = field;
        // Saved at the first letter of a burst: if the field holds "AB" and a scan of "XYZ"
        // follows, "AB" is put back once the scan is complete.
        burstFieldText_ = node ? node->text() : std::string();
    }
    auto scan = keyBurst_.key(key, time_);
    const std::string input = current_ ? current_->scanInput() : std::string();
    if (!scan || input.empty() || !usableNode(input)) return false;
    // What the scanner typed into the field is taken back out; a scan into the scan input
    // itself replaces what was there.
    if (burstField_ == field) type(field, burstFieldText_);
    if (type(input, std::move(*scan))) submit(input);
    return true;
}

// Keys given to keyInField() are not recorded, so typing in a field does not show up here.
bool Runtime::keyDownThisFrame(Key key) const {
    return std::find(keysThisFrame_.begin(), keysThisFrame_.end(), key) != keysThisFrame_.end();
}

void Runtime::setApplicationPaused(bool paused) {
    if (current_) current_->applicationPause(paused);
}

}  // namespace dd
