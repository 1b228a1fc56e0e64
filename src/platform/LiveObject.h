#pragma once

#include <string>

namespace dd {

class Runtime;

// An object of a screen that lives on the frame loop: it starts once, may act every frame, and
// is found by its name. A screen owns its objects; the runtime owns those marked to survive
// screen changes. What an object shows is kept in nodes, not here.
class LiveObject {
  public:
    explicit LiveObject(std::string name) : name_(std::move(name)) {}
    LiveObject(const LiveObject&) = delete;
    LiveObject& operator=(const LiveObject&) = delete;
    virtual ~LiveObject() = default;

    const std::string& name() const { return name_; }

    virtual void start() {}
    virtual void update(double /*dt*/) {}

    bool started() const { return started_; }
    void markStarted() { started_ = true; }

  private:
    std::string name_;
    bool started_ = false;
};

}  // namespace dd
