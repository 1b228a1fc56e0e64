import QtQuick
import "../controls"

// The amount of the cell being held, over that cell (`target`, found by the page from the
// core's preview position).
Item {
    id: bubble
    objectName: "previewBubble"
    property Item target: null
    readonly property var n: core.node("previeObj")
    visible: n.visibleInTree && previewText.text !== "" && target !== null
    width: Math.max(84, previewText.implicitWidth + 32)
    height: 46
    x: target ? parent.mapFromItem(target, (target.width - width) / 2, 0).x : 0
    y: target ? parent.mapFromItem(target, 0, 0).y - height + 6 : 0
    z: 2
    Rectangle {
        x: parent.width / 2 - 8
        y: parent.height - 12
        width: 16; height: 16
        rotation: 45
        color: "#0f141a"
        border.color: Theme.gold
    }
    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: 6
        radius: 12
        color: "#0f141a"
        border.width: 2
        border.color: Theme.gold
    }
    BoundLabel {
        id: previewText
        node: "previeObj"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -3
        defaultColor: Theme.gold
        font.pixelSize: 22
        font.bold: true
    }
}
