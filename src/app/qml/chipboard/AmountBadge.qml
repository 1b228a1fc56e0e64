import QtQuick
import "../controls"

// The amount on a cell or group, as a gold chip with the figure; nothing when empty.
Item {
    id: badge
    property string node
    readonly property var n: core.node(node)
    implicitWidth: Math.max(46, figure.implicitWidth + 18)
    implicitHeight: 28
    visible: n.visibleInTree
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        visible: badge.n.text !== ""
        color: Theme.gold
        border.width: 1
        border.color: "#fff0b8"
    }
    Text {
        id: figure
        anchors.centerIn: parent
        text: badge.n.text
        color: "#1a2230"
        font.family: Theme.family
        font.pixelSize: 17
        font.bold: true
    }
}
