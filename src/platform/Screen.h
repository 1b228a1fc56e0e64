#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Key.h"
#include "platform/LiveObject.h"
#include "platform/Node.h"
#include "platform/TaskScope.h"

namespace dd {

class Runtime;

// One full screen: its node tree, its live objects and the scope that owns its tasks. Opening
// another screen destroys it, and with it every pending wait and server call it started. The
// controllers that give a screen its behaviour derive from it.
class Screen {
  public:
    Screen(Runtime& runtime, std::string name, int buildIndex);
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    virtual ~Screen();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Runtime& runtime() const { return runtime_; }
    Node& root() { return root_; }
    const Node& root() const { return root_; }
    Node* node(std::string_view pathOrName) { return root_.find(pathOrName); }
    // A node the screen's layout must have: a missing one is a broken invariant.
    Node& require(std::string_view pathOrName);
    TaskScope& tasks() { return tasks_; }
    // The text input that a barcode scanner's burst of keys goes to (and is submitted in) when
    // it reaches the screen rather than a field; empty on a screen that takes no scans.
    void setScanInput(std::string path) { scanInput_ = std::move(path); }
    const std::string& scanInput() const { return scanInput_; }

    LiveObject& addObject(std::unique_ptr<LiveObject> object);
    LiveObject* findObject(std::string_view name) const;
    // Hands an object to the runtime, which keeps it across screen changes.
    std::unique_ptr<LiveObject> releaseObject(LiveObject& object);
    // Leaves the screen at once (it is no longer found, started or updated) and is freed at the
    // end of the current or next walk over the objects, so an object may destroy itself while
    // it runs.
    void destroyObject(LiveObject& object);

    // Called by the runtime: once when the screen opens, every frame, on key presses and when
    // the application is paused or resumed.
    virtual void start() {}
    virtual void update(double /*dt*/) {}
    virtual void keyDown(Key /*key*/) {}
    virtual void applicationPause(bool /*paused*/) {}

    // Objects added during a walk start with the next one and get no update before they start.
    void startObjects();
    void updateObjects(double dt);

  private:
    void endWalk();

    Runtime& runtime_;
    std::string name_;
    int buildIndex_;
    std::string scanInput_;
    Node root_;
    std::vector<std::unique_ptr<LiveObject>> objects_;
    std::vector<std::unique_ptr<LiveObject>> destroyed_;
    // Declared last: pending tasks die before the nodes and objects they may point at.
    TaskScope tasks_;
};

}  // namespace dd
