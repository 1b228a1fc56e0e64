import QtQuick
import "../controls"

// The stake on the board, the last win and the last ticket, side by side.
Row {
    id: figures
    height: 64
    spacing: 8
    Repeater {
        model: [
            { caption: "STAKE", node: "betText", tone: Theme.text },
            { caption: "WIN", node: "result", tone: "#56d364" },
            { caption: "LAST TICKET", node: "lastTransaction", tone: Theme.text }
        ]
        delegate: Rectangle {
            required property var modelData
            width: (figures.width - 2 * figures.spacing) / 3
            height: figures.height
            radius: 12
            color: Theme.surface
            border.color: Theme.border
            Column {
                x: 14
                width: parent.width - 28
                anchors.verticalCenter: parent.verticalCenter
                Caption { text: modelData.caption }
                BoundLabel {
                    node: modelData.node
                    width: parent.width
                    defaultColor: modelData.tone
                    font.pixelSize: 22
                    font.bold: true
                }
            }
        }
    }
}
