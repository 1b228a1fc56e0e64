/*
 * Copies a node's state into Qt fields and signals what differs. bind() compares the node's
 * address and revision with those of the last call; if either moved, read() goes through every
 * property, otherwise only the visibility inherited from ancestors is refreshed. A missing node is
 * read as an empty one, so QML sees defaults.
 */
#include "app/NodeProxy.h"

#include <utility>

#include "platform/Node.h"

namespace dd {
namespace {

// True only when the field really changed, which is what decides whether a signal is emitted.
template <class T, class U>
bool assign(T& field, U&& value) {
    if (field == value) return false;
    field = std::forward<U>(value);
    return true;
}

QString qtText(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

NodeProxy::NodeProxy(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {}

QColor NodeProxy::parseColor(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    // Qt reads "#aarrggbb"; the screens write the alpha last, as the web does.
    if (trimmed.size() == 9 && trimmed.startsWith('#')) {
        bool ok = false;
        // Eight hex digits fill the 32 bits exactly: "#ff000080" gives red 255, green 0, blue 0
        // and alpha 128. Text that is not hex gives an invalid colour, which hasTint() reports as
        // false.
        const uint rgba = trimmed.mid(1).toUInt(&ok, 16);
        if (!ok) return {};
        return QColor((rgba >> 24) & 0xff, (rgba >> 16) & 0xff, (rgba >> 8) & 0xff, rgba & 0xff);
    }
    return QColor::fromString(trimmed);
}

void NodeProxy::bind(const Node* node) {
    // bound_ keeps a first bind to null from passing as unchanged, since node_ starts out null.
    // The old pointer is only compared, never followed, because its node may be gone.
    const bool sameNode = bound_ && node == node_;
    const bool unchanged = sameNode && (node == nullptr || node->revision() == seenRevision_);
    node_ = node;
    seenRevision_ = node ? node->revision() : 0;
    bound_ = true;
    if (!unchanged) {
        read(node, sameNode);
        return;
    }
    // Hiding an ancestor does not touch this node's revision.
    if (assign(visibleInTree_, node != nullptr && node->visibleInTree())) {
        emit visibleInTreeChanged();
    }
}

// Signals go out as the fields are filled, so a handler that reads a property further down still
// gets its previous value.
void NodeProxy::read(const Node* node, bool sameNode) {
    static const Node kAbsent(NodeKind::Group, {});
    const Node& n = node ? *node : kAbsent;
    const bool present = node != nullptr;

    if (assign(exists_, present)) emit existsChanged();
    if (assign(kind_, present ? qtText(std::string(nodeKindName(n.kind()))) : QString()))
        emit kindChanged();
    if (assign(shown_, present && n.shown())) emit shownChanged();
    if (assign(visibleInTree_, present && n.visibleInTree())) emit visibleInTreeChanged();
    if (assign(usable_, present && n.usable())) emit usableChanged();
    if (assign(text_, qtText(n.text()))) emit textChanged();
    if (assign(on_, n.on())) emit onChanged();
    if (assign(index_, n.index())) emit indexChanged();

    QStringList options;
    options.reserve(static_cast<qsizetype>(n.options().size()));
    for (const auto& option : n.options()) options.push_back(qtText(option));
    if (assign(options_, std::move(options))) emit optionsChanged();

    if (assign(picture_, qtText(n.picture()))) emit pictureChanged();
    if (assign(color_, qtText(n.color()))) {
        // Updated before the signal, because tint and hasTint are announced by colorChanged as
        // well.
        tint_ = parseColor(color_);
        emit colorChanged();
    }
    if (assign(fill_, double{n.fill()})) emit fillChanged();
    if (assign(state_, qtText(n.state()))) emit stateChanged();
    if (assign(speed_, double{n.speed()})) emit speedChanged();
    if (assign(posX_, double{n.x()})) emit posXChanged();
    if (assign(posY_, double{n.y()})) emit posYChanged();
    if (assign(posZ_, double{n.z()})) emit posZChanged();
    if (assign(rotation_, double{n.rotation()})) emit rotationChanged();
    if (assign(rotationX_, double{n.rotationX()})) emit rotationXChanged();
    if (assign(rotationY_, double{n.rotationY()})) emit rotationYChanged();

    bool anchors = assign(anchorMinX_, double{n.anchorMinX()});
    // |= always runs its right side, where || would stop at the first change and leave the other
    // anchors old.
    anchors |= assign(anchorMinY_, double{n.anchorMinY()});
    anchors |= assign(anchorMaxX_, double{n.anchorMaxX()});
    anchors |= assign(anchorMaxY_, double{n.anchorMaxY()});
    if (anchors) emit anchorsChanged();

    if (assign(charLimit_, n.charLimit())) emit charLimitChanged();
    if (assign(numeric_, n.numeric())) emit numericChanged();
    if (assign(focused_, n.focused())) emit focusedChanged();
    if (assign(rowCount_, static_cast<int>(n.rowCount()))) emit rowCountChanged();
    if (assign(holdable_, n.holdable())) emit holdableChanged();

    // An animator's revision moves when it is played; a node newly found at the path (first
    // bind, another screen, a replaced row) shows its state without replaying it.
    if (sameNode && present && n.kind() == NodeKind::Animator) {
        // bind() calls this for the same node only when its revision moved, so each pass here
        // counts as a play.
        ++plays_;
        emit played();
    }
}

}  // namespace dd
