/*
 * Starts a timed wait whenever the node is shown and drops it once the node is no longer visible.
 */
#include "shell/disableOnenable.h"

#include "platform/Runtime.h"

namespace dd {
namespace {

Task<> hideLater(Runtime& runtime, Node& node) {
    co_await runtime.seconds(disableOnenable::kSeconds);
    node.setShown(false);
}

}  // namespace

disableOnenable::disableOnenable(Runtime& runtime, Node& node)
    : LiveObject("disableOnenable"), runtime_(runtime), node_(node) {
    node_.onShown = [this] { shown(); };
    // A node already on view when this object is built starts its wait here.
    if (node_.visibleInTree()) shown();
}

disableOnenable::~disableOnenable() {
    wait_.clear();
    node_.onShown = nullptr;
}

void disableOnenable::shown() {
    // Dropping the earlier wait restarts the three seconds, so an old one cannot hide the node
    // early.
    wait_.clear();
    wait_.spawn(hideLater(runtime_, node_));
}

void disableOnenable::update(double /*dt*/) {
    if (!node_.visibleInTree()) wait_.clear();
    wait_.sweep();
}

}  // namespace dd
