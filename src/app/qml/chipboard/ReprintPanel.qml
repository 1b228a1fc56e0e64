import QtQuick
import "../controls"

// The documents of the day's tickets, one picked to view or print again.
ModalPanel {
    id: reprintPanel
    node: "reprintObj"
    title: "Reprint a ticket"
    dialogWidth: 620
    dialogHeight: 656
    // The row last picked, marked until the panel closes.
    property int picked: -1
    onVisibleChanged: if (!visible) picked = -1

    Column {
        x: 28
        y: 76
        width: parent.width - 56
        spacing: 6
        Repeater {
            model: core.node("reprintObj/reprintRows").rowCount
            delegate: Rectangle {
                id: printRow
                required property int index
                readonly property string path: "reprintObj/reprintRows/" + index
                readonly property var row: core.node(path)
                readonly property var pick: core.node(path + "/button")
                visible: row.visibleInTree
                width: parent.width
                height: 54
                radius: Theme.radius
                color: reprintPanel.picked === index ? "#1d3557" : Theme.surfaceRaised
                border.color: reprintPanel.picked === index ? Theme.accent : Theme.border
                BoundLabel {
                    node: printRow.path + "/textName"
                    x: 18
                    width: parent.width - 170
                    height: parent.height
                    font.family: Theme.mono
                    font.pixelSize: 17
                    opacity: printRow.pick.usable ? 1 : 0.5
                }
                BoundButton {
                    node: printRow.path + "/button"
                    caption: reprintPanel.picked === printRow.index ? "Selected" : "Select"
                    fontSize: 16
                    implicitWidth: 130
                    implicitHeight: 42
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    onDownChanged: if (down) reprintPanel.picked = printRow.index
                }
            }
        }
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: 28
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        spacing: 12
        BoundButton { node: "reprintObj/closePrint"; caption: "Close"; variant: "ghost"; fontSize: 18; implicitWidth: 140 }
        BoundButton { node: "reprintObj/ViewFile"; caption: "View"; fontSize: 18; implicitWidth: 140 }
        BoundButton { node: "reprintObj/ReprintButton"; caption: "Reprint"; variant: "primary"; fontSize: 18; implicitWidth: 180 }
    }
}
