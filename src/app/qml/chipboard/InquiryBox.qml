import QtQuick
import "../controls"

// The ticket check and the latest results, each result as its picture over its time.
BoundPanel {
    id: box
    // Height over width of a result's picture.
    property real resultAspect: 13 / 9
    node: "abinfo"
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.surface
        border.color: Theme.border
    }
    Row {
        x: 12
        y: 12
        spacing: 8
        BoundTextInput {
            node: "abinfo/scanNum"
            placeholder: "Ticket number to check"
            implicitWidth: box.width - 24 - 8 - 140
            implicitHeight: 52
        }
        BoundButton {
            node: "abinfo/scanfunc"
            caption: "Check"
            fontSize: 18
            implicitWidth: 140
            implicitHeight: 52
        }
    }
    Caption {
        x: 14
        y: 72
        text: "LATEST RESULTS"
    }
    // Two rows of five, each result's picture over its time: a time ("11:35 AM", or the
    // Football Game's "11:50  8") needs the slot's whole width.
    Grid {
        id: latest
        x: 12
        y: 92
        columns: 5
        spacing: 6
        readonly property var rows: core.node("abinfo/latestResults")
        readonly property real slotWidth: (box.width - 24 - 4 * spacing) / 5
        readonly property real timeHeight: 20
        // The pictures give way to the times when the box is short.
        readonly property real pictureHeight: Math.min(Math.round(34 * box.resultAspect),
                                                       (box.height - y - 10 - spacing) / 2 - timeHeight - 2)
        Repeater {
            model: latest.rows.rowCount
            delegate: Column {
                id: slot
                required property int index
                readonly property string path: "abinfo/latestResults/" + index
                readonly property var row: core.node(path)
                visible: row.visibleInTree
                width: latest.slotWidth
                spacing: 2
                Rectangle {
                    id: picture
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: latest.pictureHeight
                    width: Math.round(height / box.resultAspect)
                    radius: 4
                    color: Theme.field
                    border.color: Theme.border
                    BoundImage {
                        node: slot.path + "/image"
                        anchors.fill: parent
                        anchors.margins: 1
                    }
                }
                BoundLabel {
                    node: slot.path + "/texts"
                    width: slot.width
                    height: latest.timeHeight
                    horizontalAlignment: Text.AlignHCenter
                    defaultColor: "#c9d4df"
                    font.pixelSize: Theme.small
                }
            }
        }
    }
}
