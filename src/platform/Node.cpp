/*
 * Keeps a tree of controls and stamps changes so that a reader can find them without comparing
 * values. Setters other than setState compare first and return when nothing differs; a real change
 * goes through touch, which marks the node and the path up to the root. The builder methods all go
 * through add, which links the new node to its parent before anything else is set on it. The
 * text-based property access ends in the same setters, so a change made by name is stamped, and
 * limited, like a direct one.
 */
#include "platform/Node.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>

namespace dd {
namespace {

// One counter serves all nodes, so a later change anywhere has a higher number than an earlier
// one. The first value handed out is 2, above the 1 that new nodes start with. The counter is a
// plain integer, so nodes have to be changed from a single thread.
std::uint64_t nextRevision() {
    static std::uint64_t counter = 1;
    return ++counter;
}

std::string boolText(bool value) {
    return value ? "true" : "false";
}

std::string floatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<bool> parseBool(std::string_view text) {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
}

// The whole text must be a number that fits: "12" is accepted, while "", "12a", " 12" and "+12"
// give nullopt, as does a value too large for int.
std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> parseFloat(std::string_view text) {
    float value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string_view nodeKindName(NodeKind kind) {
    switch (kind) {
        case NodeKind::Group:
            return "group";
        case NodeKind::Label:
            return "label";
        case NodeKind::Button:
            return "button";
        case NodeKind::Toggle:
            return "toggle";
        case NodeKind::Dropdown:
            return "dropdown";
        case NodeKind::TextInput:
            return "input";
        case NodeKind::Image:
            return "image";
        case NodeKind::RowContainer:
            return "rows";
        case NodeKind::Animator:
            return "animator";
        case NodeKind::Position:
            return "position";
    }
    return "node";
}

Node::Node(NodeKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

// The root contributes no name, so its own path is empty and a direct child's path is just the
// child's name, without a leading slash.
std::string Node::path() const {
    if (!parent_) return {};
    const auto above = parent_->path();
    return above.empty() ? name_ : above + "/" + name_;
}

// Only this node gets a new revision_, but it and every ancestor get the new subtreeRevision_.
// After a change to a label inside a row, the row and the root show a new treeRevision() while
// their own revision() stays, so a reader can skip subtrees whose number has not moved.
void Node::touch() {
    revision_ = nextRevision();
    for (Node* n = this; n; n = n->parent_) n->subtreeRevision_ = revision_;
}

void Node::setShown(bool shown) {
    if (shown_ == shown) return;
    shown_ = shown;
    touch();
    // Called last, so the handler already sees the node as shown and may change it further.
    // Showing a node that is already shown does not call it again.
    if (shown && onShown) onShown();
}

bool Node::visibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->shown_) return false;
    }
    return true;
}

void Node::setUsable(bool usable) {
    if (usable_ == usable) return;
    usable_ = usable;
    touch();
}

void Node::setText(std::string text) {
    // The cut comes before the comparison, so with a limit of 3, setting "abcd" over "abc" is no
    // change. A limit of 0 or less means no limit.
    if (charLimit_ > 0 && text.size() > static_cast<std::size_t>(charLimit_)) {
        text.resize(static_cast<std::size_t>(charLimit_));
    }
    if (text_ == text) return;
    text_ = std::move(text);
    touch();
}

void Node::setOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    touch();
}

void Node::setIndex(int index) {
    if (index_ == index) return;
    index_ = index;
    touch();
}

void Node::setOptions(std::vector<std::string> options) {
    if (options_ == options) return;
    options_ = std::move(options);
    touch();
}

// setOptions leaves index_ alone and setIndex accepts any int, so the index may lie outside the
// list; the range is checked here instead.
std::string Node::currentOption() const {
    if (index_ < 0 || static_cast<std::size_t>(index_) >= options_.size()) return {};
    return options_[static_cast<std::size_t>(index_)];
}

void Node::setPicture(std::string picture) {
    if (picture_ == picture) return;
    picture_ = std::move(picture);
    touch();
}

void Node::setColor(std::string color) {
    if (color_ == color) return;
    color_ = std::move(color);
    touch();
}

void Node::setFill(float fill) {
    if (fill_ == fill) return;
    fill_ = fill;
    touch();
}

void Node::setState(std::string state) {
    // Playing the same state again restarts it, so it always counts as a change.
    state_ = std::move(state);
    touch();
}

void Node::setSpeed(float speed) {
    if (speed_ == speed) return;
    speed_ = speed;
    touch();
}

void Node::setPosition(float x, float y, float z) {
    if (x_ == x && y_ == y && z_ == z) return;
    x_ = x;
    y_ = y;
    z_ = z;
    touch();
}

void Node::setRotation(float degrees) {
    if (rotation_ == degrees) return;
    rotation_ = degrees;
    touch();
}

void Node::setRotationX(float degrees) {
    if (rotationX_ == degrees) return;
    rotationX_ = degrees;
    touch();
}

void Node::setRotationY(float degrees) {
    if (rotationY_ == degrees) return;
    rotationY_ = degrees;
    touch();
}

void Node::setAnchors(float minX, float minY, float maxX, float maxY) {
    if (anchorMinX_ == minX && anchorMinY_ == minY && anchorMaxX_ == maxX && anchorMaxY_ == maxY)
        return;
    anchorMinX_ = minX;
    anchorMinY_ = minY;
    anchorMaxX_ = maxX;
    anchorMaxY_ = maxY;
    touch();
}

void Node::setCharLimit(int limit) {
    if (charLimit_ == limit) return;
    charLimit_ = limit;
    touch();
    // Passing the present text through setText again shortens it to the new limit: "hello" becomes
    // "hel" when the limit drops to 3. Raising the limit later does not bring the rest back.
    if (limit > 0 && text_.size() > static_cast<std::size_t>(limit)) setText(text_);
}

void Node::setNumeric(bool numeric) {
    if (numeric_ == numeric) return;
    numeric_ = numeric;
    touch();
}

void Node::setFocused(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    touch();
}

// The names that property() answers to; a property added there has to be added here as well to be
// listed.
const std::vector<std::string_view>& Node::propertyNames() {
    static const std::vector<std::string_view> names{
        "kind",    "shown",   "usable",     "text",       "on",         "index",      "options",
        "option",  "picture", "color",      "fill",       "state",      "speed",      "x",
        "y",       "z",       "rotation",   "rotationX",  "rotationY",  "charLimit",  "numeric",
        "focused", "rows",    "anchorMinX", "anchorMinY", "anchorMaxX", "anchorMaxY", "holdable"};
    return names;
}

std::optional<std::string> Node::property(std::string_view name) const {
    if (name == "kind") return std::string(nodeKindName(kind_));
    if (name == "shown") return boolText(shown_);
    if (name == "usable") return boolText(usable_);
    if (name == "text") return text_;
    if (name == "on") return boolText(on_);
    if (name == "index") return std::to_string(index_);
    if (name == "option") return currentOption();
    if (name == "options") {
        std::string joined;
        for (const auto& option : options_) joined += (joined.empty() ? "" : "|") + option;
        return joined;
    }
    if (name == "picture") return picture_;
    if (name == "color") return color_;
    if (name == "fill") return floatText(fill_);
    if (name == "state") return state_;
    if (name == "speed") return floatText(speed_);
    if (name == "x") return floatText(x_);
    if (name == "y") return floatText(y_);
    if (name == "z") return floatText(z_);
    if (name == "rotation") return floatText(rotation_);
    if (name == "rotationX") return floatText(rotationX_);
    if (name == "rotationY") return floatText(rotationY_);
    if (name == "charLimit") return std::to_string(charLimit_);
    if (name == "numeric") return boolText(numeric_);
    if (name == "focused") return boolText(focused_);
    // This is the number of children, whatever the kind of the node.
    if (name == "rows") return std::to_string(children_.size());
    if (name == "holdable") return boolText(holdable());
    if (name == "anchorMinX") return floatText(anchorMinX_);
    if (name == "anchorMinY") return floatText(anchorMinY_);
    if (name == "anchorMaxX") return floatText(anchorMaxX_);
    if (name == "anchorMaxY") return floatText(anchorMaxY_);
    return std::nullopt;
}

// Returns false for a value that does not parse, with the node unchanged, and for names that can
// only be read here, such as "kind", "options", "x" or "rows". True means the value was accepted,
// even if it was the present one. onChanged is not called from here, but showing a hidden node
// does run onShown.
bool Node::setProperty(std::string_view name, std::string_view value) {
    if (name == "text") {
        setText(std::string(value));
        return true;
    }
    if (name == "picture") {
        setPicture(std::string(value));
        return true;
    }
    if (name == "color") {
        setColor(std::string(value));
        return true;
    }
    if (name == "state") {
        setState(std::string(value));
        return true;
    }
    if (name == "shown" || name == "usable" || name == "on" || name == "numeric" ||
        name == "focused") {
        const auto flag = parseBool(value);
        if (!flag) return false;
        if (name == "shown") setShown(*flag);
        if (name == "usable") setUsable(*flag);
        if (name == "on") setOn(*flag);
        if (name == "numeric") setNumeric(*flag);
        if (name == "focused") setFocused(*flag);
        return true;
    }
    if (name == "index" || name == "charLimit") {
        const auto number = parseInt(value);
        if (!number) return false;
        if (name == "index") setIndex(*number);
        if (name == "charLimit") setCharLimit(*number);
        return true;
    }
    if (name == "fill" || name == "speed" || name == "rotation" || name == "rotationX" ||
        name == "rotationY") {
        const auto number = parseFloat(value);
        if (!number) return false;
        if (name == "fill") setFill(*number);
        if (name == "speed") setSpeed(*number);
        if (name == "rotation") setRotation(*number);
        if (name == "rotationX") setRotationX(*number);
        if (name == "rotationY") setRotationY(*number);
        return true;
    }
    return false;
}

// The touch marks this node, whose list of children has changed; the new one keeps its starting
// revision until something is set on it. Children are held by pointer, so the returned reference
// stays valid when more are added.
Node& Node::add(NodeKind kind, std::string name) {
    auto& added = children_.emplace_back(std::make_unique<Node>(kind, std::move(name)));
    added->parent_ = this;
    touch();
    return *added;
}

Node& Node::label(std::string name, std::string text) {
    auto& node = add(NodeKind::Label, std::move(name));
    node.setText(std::move(text));
    return node;
}

Node& Node::button(std::string name, Handler onClick) {
    auto& node = add(NodeKind::Button, std::move(name));
    node.onClick = std::move(onClick);
    return node;
}

Node& Node::toggle(std::string name, Handler onChanged) {
    auto& node = add(NodeKind::Toggle, std::move(name));
    node.onChanged = std::move(onChanged);
    return node;
}

Node& Node::dropdown(std::string name, std::vector<std::string> options) {
    auto& node = add(NodeKind::Dropdown, std::move(name));
    node.setOptions(std::move(options));
    return node;
}

Node& Node::textInput(std::string name, int charLimit) {
    auto& node = add(NodeKind::TextInput, std::move(name));
    node.setCharLimit(charLimit);
    return node;
}

Node& Node::image(std::string name, std::string picture) {
    auto& node = add(NodeKind::Image, std::move(name));
    node.setPicture(std::move(picture));
    return node;
}

Node& Node::rows(std::string name, std::function<void(Node& row)> rowTemplate) {
    auto& node = add(NodeKind::RowContainer, std::move(name));
    // Only stored here; addRow runs it once for each row.
    node.rowTemplate_ = std::move(rowTemplate);
    return node;
}

Node& Node::animator(std::string name) {
    return add(NodeKind::Animator, std::move(name));
}

Node& Node::position(std::string name) {
    return add(NodeKind::Position, std::move(name));
}

Node* Node::child(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

// With a slash, the first part is looked up among the direct children, then anywhere below, and
// the rest is searched from that node: "list/2/time" finds list, then 2 inside it, then time
// inside that. There is no second try with another node named list if the rest is missing. A plain
// name prefers a direct child, then goes depth-first through each child in order. An empty name,
// or a path ending in a slash, gives null.
Node* Node::find(std::string_view pathOrName) {
    if (pathOrName.empty()) return nullptr;
    const auto slash = pathOrName.find('/');
    if (slash != std::string_view::npos) {
        Node* head = child(pathOrName.substr(0, slash));
        if (!head) head = find(pathOrName.substr(0, slash));
        return head ? head->find(pathOrName.substr(slash + 1)) : nullptr;
    }
    if (Node* direct = child(pathOrName)) return direct;
    for (const auto& c : children_) {
        if (Node* below = c->find(pathOrName)) return below;
    }
    return nullptr;
}

const Node* Node::find(std::string_view pathOrName) const {
    return const_cast<Node*>(this)->find(pathOrName);
}

// Visits a node before its children. The visitor may add or clear children of the node it is
// given, as the loop over them starts afterwards, but must not change the list that holds that
// node.
void Node::forEach(const std::function<void(Node&)>& visit) {
    visit(*this);
    for (const auto& c : children_) c->forEach(visit);
}

// The name is the row count before adding, so rows are numbered from 0. The template runs once the
// row is in the tree, so what it builds is also stamped on the ancestors.
Node& Node::addRow() {
    auto& row = add(NodeKind::Group, std::to_string(children_.size()));
    if (rowTemplate_) rowTemplate_(row);
    return row;
}

// Destroys the rows, so references and pointers to them or to nodes inside them end here. The next
// addRow starts again at "0".
void Node::clearRows() {
    if (children_.empty()) return;
    children_.clear();
    touch();
}

}  // namespace dd
