import QtQuick

// A text that shows a node's text; the node's colour, when it has one, wins over `color`.
Text {
    id: label
    property string node
    readonly property var n: core.node(node)
    property color defaultColor: Theme.text

    text: n.text
    visible: n.visibleInTree
    color: n.hasTint ? n.tint : defaultColor
    font.family: Theme.family
    font.pixelSize: Theme.body
    elide: Text.ElideRight
    verticalAlignment: Text.AlignVCenter
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
