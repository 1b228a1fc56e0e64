import QtQuick

// An amount in a speech bubble, shown with its node while it has text.
Item {
    id: bubble
    property string node
    property string textNode
    property bool shownHere: true
    readonly property var n: core.node(node)
    visible: n.visibleInTree && shownHere && label.text !== ""
    width: Math.max(64, label.implicitWidth + 28)
    height: 40
    z: 2
    Rectangle {
        x: parent.width / 2 - 7
        y: parent.height - 12
        width: 14; height: 14
        rotation: 45
        color: "#0f141a"
        border.color: Theme.gold
    }
    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: 6
        radius: 10
        color: "#0f141a"
        border.width: 2
        border.color: Theme.gold
    }
    BoundLabel {
        id: label
        node: bubble.textNode
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -3
        defaultColor: Theme.gold
        font.pixelSize: 19
        font.bold: true
    }
}
