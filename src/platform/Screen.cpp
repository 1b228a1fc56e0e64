/*
 * Keeps a screen's live objects in one list and walks it to start and update them. Destroying or
 * releasing an object only empties its slot, so the indexes hold still while a walk is running.
 * Each walk finishes in endWalk, which drops the empty slots and frees what was destroyed
 * meanwhile.
 */
#include "platform/Screen.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Runtime.h"

namespace dd {

Screen::Screen(Runtime& runtime, std::string name, int buildIndex)
    : runtime_(runtime),
      name_(std::move(name)),
      buildIndex_(buildIndex),
      root_(NodeKind::Group, "") {}

Screen::~Screen() {
    // Runs before the members are torn down, so tasks end while the nodes and objects are still
    // alive.
    tasks_.clear();
}

Node& Screen::require(std::string_view pathOrName) {
    Node* found = root_.find(pathOrName);
    if (!found) {
        throw std::logic_error("screen " + name_ + " has no node " + std::string(pathOrName));
    }
    return *found;
}

LiveObject& Screen::addObject(std::unique_ptr<LiveObject> object) {
    // The reference is to the object, not to its slot, so it stays valid when the list grows.
    auto& added = *objects_.emplace_back(std::move(object));
    return added;
}

LiveObject* Screen::findObject(std::string_view name) const {
    for (const auto& object : objects_) {
        if (object && object->name() == name) return object.get();
    }
    return nullptr;
}

std::unique_ptr<LiveObject> Screen::releaseObject(LiveObject& object) {
    for (auto& owned : objects_) {
        if (owned.get() == &object) return std::move(owned);
    }
    return nullptr;
}

void Screen::destroyObject(LiveObject& object) {
    for (auto& owned : objects_) {
        if (owned.get() == &object) destroyed_.push_back(std::move(owned));
    }
}

void Screen::startObjects() {
    // Starting an object may add, release or destroy others: walk by index over a live list.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        LiveObject* object = objects_[i].get();
        if (!object || object->started()) continue;
        // Marked first, so a walk begun from inside start() does not start it again.
        object->markStarted();
        object->start();
    }
    endWalk();
}

void Screen::updateObjects(double dt) {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        LiveObject* object = objects_[i].get();
        if (object && object->started()) object->update(dt);
    }
    endWalk();
}

void Screen::endWalk() {
    std::erase(objects_, nullptr);
    // A destructor may destroy further objects: those wait for the next walk.
    const auto freed = std::move(destroyed_);
    // Makes sure the list is empty before `freed` goes out of scope and the destructors run.
    destroyed_.clear();
}

}  // namespace dd
