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
        y: 74
        text: "LATEST RESULTS"
    }
    Row {
        id: latest
        x: 12
        y: 94
        spacing: 6
        readonly property var rows: core.node("abinfo/latestResults")
        Repeater {
            model: latest.rows.rowCount
            delegate: Column {
                id: slot
                required property int index
                readonly property string path: "abinfo/latestResults/" + index
                readonly property var row: core.node(path)
                visible: row.visibleInTree
                width: (box.width - 24 - 9 * latest.spacing) / 10
                spacing: 3
                Rectangle {
                    width: parent.width
                    height: Math.round(width * box.resultAspect)
                    radius: 5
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
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    defaultColor: Theme.textMuted
                    font.pixelSize: 11
                    elide: Text.ElideNone
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                }
            }
        }
    }
}
