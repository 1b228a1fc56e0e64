import QtQuick

// A group of controls shown and hidden with its node.
Item {
    property string node
    readonly property var n: core.node(node)
    visible: n.visibleInTree
}
