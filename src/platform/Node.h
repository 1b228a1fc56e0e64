#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dd {

enum class NodeKind {
    Group,
    Label,
    Button,
    Toggle,
    Dropdown,
    TextInput,
    Image,
    RowContainer,
    Animator,
    Position,
};

std::string_view nodeKindName(NodeKind kind);

// One named control of a screen: the model that a controller changes and the front end draws.
// A node holds the state of every kind (text, toggle state, options, picture, position...) and
// the kind says which of it matters; the generic property access serves the Qt bridge and the
// headless driver alike. Drawing, input devices and layout are the front end's.
class Node {
  public:
    using Handler = std::function<void()>;

    Node(NodeKind kind, std::string name);
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    NodeKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    Node* parent() const { return parent_; }
    // Slash-separated names from the screen's root, e.g. "resultList/2/timeText".
    std::string path() const;

    // Changes bump the revision, which the front end compares to redraw only what changed.
    std::uint64_t revision() const { return revision_; }

    bool shown() const { return shown_; }
    void setShown(bool shown);
    // Shown here and in every ancestor.
    bool visibleInTree() const;
    bool usable() const { return usable_; }
    void setUsable(bool usable);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    bool on() const { return on_; }
    void setOn(bool on);
    int index() const { return index_; }
    void setIndex(int index);
    const std::vector<std::string>& options() const { return options_; }
    void setOptions(std::vector<std::string> options);
    // The option text at index(), empty when none is chosen.
    std::string currentOption() const;
    const std::string& picture() const { return picture_; }
    void setPicture(std::string picture);
    const std::string& color() const { return color_; }
    void setColor(std::string color);
    float fill() const { return fill_; }
    void setFill(float fill);
    const std::string& state() const { return state_; }
    void setState(std::string state);
    float speed() const { return speed_; }
    void setSpeed(float speed);
    float x() const { return x_; }
    float y() const { return y_; }
    float z() const { return z_; }
    // Degrees about z; the angles about x and y matter only to what is drawn in depth.
    float rotation() const { return rotation_; }
    float rotationX() const { return rotationX_; }
    float rotationY() const { return rotationY_; }
    void setPosition(float x, float y, float z);
    void setRotation(float degrees);
    void setRotationX(float degrees);
    void setRotationY(float degrees);
    // Fractions of the parent's size that a panel's edges are pinned to (safe-area fitting).
    float anchorMinX() const { return anchorMinX_; }
    float anchorMinY() const { return anchorMinY_; }
    float anchorMaxX() const { return anchorMaxX_; }
    float anchorMaxY() const { return anchorMaxY_; }
    void setAnchors(float minX, float minY, float maxX, float maxY);
    int charLimit() const { return charLimit_; }
    void setCharLimit(int limit);
    bool numeric() const { return numeric_; }
    void setNumeric(bool numeric);
    bool focused() const { return focused_; }
    void setFocused(bool focused);

    // Generic access by property name, values as text (booleans "true"/"false").
    std::optional<std::string> property(std::string_view name) const;
    bool setProperty(std::string_view name, std::string_view value);
    static const std::vector<std::string_view>& propertyNames();

    // A control that acts on pointer down and up (hold to repeat) rather than on a click.
    bool holdable() const { return onPress != nullptr || onRelease != nullptr; }

    // Handlers the controller binds; the event system calls them.
    Handler onClick;
    Handler onPress;
    Handler onRelease;
    Handler onChanged;
    Handler onSubmit;
    Handler onShown;
    Handler onSelectedFrame;

    // Tree.
    Node& add(NodeKind kind, std::string name);
    Node& group(std::string name) { return add(NodeKind::Group, std::move(name)); }
    Node& label(std::string name, std::string text = {});
    Node& button(std::string name, Handler onClick = {});
    Node& toggle(std::string name, Handler onChanged = {});
    Node& dropdown(std::string name, std::vector<std::string> options = {});
    Node& textInput(std::string name, int charLimit = 0);
    Node& image(std::string name, std::string picture = {});
    Node& rows(std::string name, std::function<void(Node& row)> rowTemplate);
    Node& animator(std::string name);
    Node& position(std::string name);

    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    Node* child(std::string_view name) const;
    // A slash path relative to this node, or else the first node of that name below it.
    Node* find(std::string_view pathOrName);
    const Node* find(std::string_view pathOrName) const;
    void forEach(const std::function<void(Node&)>& visit);

    // Row containers: rows are groups named "0", "1", ... built by the template.
    Node& addRow();
    void clearRows();
    std::size_t rowCount() const { return children_.size(); }
    Node& row(std::size_t index) { return *children_.at(index); }

    // The revision of this node and everything below it, for cheap change checks.
    std::uint64_t treeRevision() const { return subtreeRevision_; }

  private:
    void touch();

    NodeKind kind_;
    std::string name_;
    Node* parent_ = nullptr;
    std::uint64_t revision_ = 1;
    std::uint64_t subtreeRevision_ = 1;
    bool shown_ = true;
    bool usable_ = true;
    std::string text_;
    bool on_ = false;
    int index_ = 0;
    std::vector<std::string> options_;
    std::string picture_;
    std::string color_;
    float fill_ = 1.f;
    std::string state_;
    float speed_ = 1.f;
    float x_ = 0.f, y_ = 0.f, z_ = 0.f, rotation_ = 0.f, rotationX_ = 0.f, rotationY_ = 0.f;
    float anchorMinX_ = 0.f, anchorMinY_ = 0.f, anchorMaxX_ = 1.f, anchorMaxY_ = 1.f;
    int charLimit_ = 0;
    bool numeric_ = false;
    bool focused_ = false;
    std::function<void(Node&)> rowTemplate_;
    std::vector<std::unique_ptr<Node>> children_;
};

}  // namespace dd
