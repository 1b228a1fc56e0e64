import QtQuick
import "../controls"

// One chip of the tray, drawn from its value's artwork.
Item {
    id: chip
    property string node
    property int value
    property int size: 54
    readonly property var n: core.node(node)
    width: size
    height: size
    visible: n.visibleInTree
    opacity: n.usable ? 1 : 0.4
    activeFocusOnTab: n.usable
    Accessible.role: Accessible.Button
    Accessible.name: "Chip " + value
    Keys.onReturnPressed: core.click(node)
    Keys.onEnterPressed: core.click(node)
    Image {
        anchors.fill: parent
        source: "../assets/chip-" + chip.value + ".svg"
        sourceSize: Qt.size(width * 2, height * 2)
        scale: chipArea.pressed ? 0.92 : 1
        Behavior on scale { NumberAnimation { duration: 80 } }
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: width / 2
        color: "transparent"
        visible: chip.activeFocus
        border.width: 3
        border.color: Theme.focus
    }
    MouseArea {
        id: chipArea
        anchors.fill: parent
        enabled: chip.n.usable
        cursorShape: Qt.PointingHandCursor
        onClicked: core.click(chip.node)
    }
}
