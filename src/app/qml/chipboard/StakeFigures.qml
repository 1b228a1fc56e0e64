import QtQuick
import "../controls"

// The stake on the board, the last win and the last ticket, side by side; the ticket's words
// take the widest share and shrink to fit rather than lose a letter. The ticket's number, when
// there is one, is a caption line of its own between the caption and the words.
Row {
    id: figures
    height: 64
    spacing: 8
    readonly property real room: width - 2 * spacing
    Repeater {
        model: [
            { caption: "STAKE", node: "betText", tone: Theme.text, share: 0.27 },
            { caption: "WIN", node: "result", tone: "#56d364", share: 0.27 },
            { caption: "LAST TICKET", node: "lastTransaction", tone: Theme.text, share: 0.46, number: "lastTicketNumber" }
        ]
        delegate: Rectangle {
            required property var modelData
            width: figures.room * modelData.share
            height: figures.height
            radius: 12
            color: Theme.surface
            border.color: Theme.border
            Column {
                x: 14
                width: parent.width - 28
                anchors.verticalCenter: parent.verticalCenter
                Caption { text: modelData.caption }
                // The ticket's twelve digits do not fit beside the caption: a line of their own.
                Caption {
                    readonly property string number: modelData.number ? core.node(modelData.number).text : ""
                    visible: number !== ""
                    text: number
                    width: parent.width
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 12
                }
                BoundLabel {
                    node: modelData.node
                    width: parent.width
                    defaultColor: modelData.tone
                    font.pixelSize: 22
                    font.bold: true
                    elide: Text.ElideNone
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Theme.small
                }
            }
        }
    }
}
