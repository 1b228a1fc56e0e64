import QtQuick

// The documents of the day's tickets under the panel node `panel`, one picked to view or print
// again. Each row is one button showing the document's fields (ticket, draw time, points and
// the document's state) in columns that fit the panel, so none is cut off or runs out of its
// row however narrow the panel and however large the stake.
ModalPanel {
    id: sheet
    property string panel
    // The panel lies over the page's printer line: a document that no viewer showed is told in
    // the panel too.
    property bool coversStatus: false
    node: panel
    title: "Reprint a ticket"
    dialogWidth: 620
    dialogHeight: 600
    // The row last picked, marked until the panel closes.
    property int picked: -1
    onVisibleChanged: if (!visible) picked = -1

    Column {
        id: list
        x: 20
        y: 56
        width: parent.width - 40
        spacing: 2
        readonly property real pad: 16
        readonly property real gap: 20
        // One line a row where the longest row fits it: ticket, draw time, the document's state,
        // and the points at the right edge. Else two: the ticket and its points over the draw
        // time and the state.
        readonly property bool oneLine: 2 * pad + 3 * gap + longestTicket.advanceWidth
                                        + longestTime.advanceWidth + longestState.advanceWidth
                                        + longestPoints.advanceWidth <= width
        readonly property real lineHeight: oneLine ? 48 : 24
        // The large figures, and the smaller words (and the second line's time).
        readonly property int large: 18
        readonly property int small: 16
        TextMetrics { id: longestTicket; font.family: Theme.mono; font.pixelSize: list.large; font.bold: true; text: "000000000000" }
        TextMetrics { id: longestTime; font.family: Theme.mono; font.pixelSize: list.large; text: "00:00" }
        TextMetrics { id: longestState; font.family: Theme.mono; font.pixelSize: list.small; text: "(reprinted)" }
        TextMetrics { id: longestPoints; font.family: Theme.mono; font.pixelSize: list.large; font.bold: true; text: "000000" }

        Repeater {
            model: core.node(sheet.panel + "/reprintRows").rowCount
            delegate: BoundButton {
                id: printRow
                required property int index
                readonly property string path: sheet.panel + "/reprintRows/" + index
                readonly property bool chosen: sheet.picked === index
                // The row's text is the document's name: its fields stand two or more spaces apart.
                readonly property var fields: name.text.split(/\s{2,}/).filter(field => field !== "")
                node: path + "/button"
                plain: true
                visible: core.node(path).visibleInTree
                implicitWidth: parent.width
                implicitHeight: 48
                color: chosen ? "#1d3557" : down ? Qt.darker(Theme.surfaceRaised, 1.25) : Theme.surfaceRaised
                border.width: chosen || activeFocus ? 2 : 0
                border.color: activeFocus ? Theme.focus : Theme.accent
                onDownChanged: if (down) sheet.picked = index
                BoundLabel {
                    id: name
                    node: printRow.path + "/textName"
                    visible: false
                }
                Text {
                    id: ticket
                    x: list.pad
                    width: list.oneLine ? longestTicket.advanceWidth
                                        : points.x - list.gap - x
                    height: list.lineHeight
                    verticalAlignment: Text.AlignVCenter
                    // A longer number than usual is drawn smaller rather than over its neighbour.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 16
                    text: printRow.fields[0] ?? ""
                    color: Theme.text
                    font.family: Theme.mono
                    font.pixelSize: list.large
                    font.bold: true
                }
                Text {
                    id: points
                    anchors.right: parent.right
                    anchors.rightMargin: list.pad
                    height: list.lineHeight
                    verticalAlignment: Text.AlignVCenter
                    text: printRow.fields[2] ?? ""
                    color: Theme.gold
                    font.family: Theme.mono
                    font.pixelSize: list.large
                    font.bold: true
                }
                Row {
                    x: list.oneLine ? ticket.x + ticket.width + list.gap : list.pad
                    y: list.oneLine ? 0 : list.lineHeight - 2
                    height: list.oneLine ? 48 : 48 - y
                    spacing: list.gap
                    Text {
                        height: parent.height
                        verticalAlignment: Text.AlignVCenter
                        text: printRow.fields[1] ?? ""
                        color: "#c9d4df"
                        font.family: Theme.mono
                        font.pixelSize: list.oneLine ? list.large : list.small
                    }
                    // Reprinted or deleted, as the document's name says.
                    Text {
                        height: parent.height
                        verticalAlignment: Text.AlignVCenter
                        text: printRow.fields.slice(3).join(" ")
                        color: Theme.textMuted
                        font.family: Theme.mono
                        font.pixelSize: list.small
                    }
                }
            }
        }
    }
    PrinterLine {
        objectName: "reprintStatus"
        x: 20
        width: parent.width - 40
        anchors.bottom: actions.top
        anchors.bottomMargin: 2
        // Three lines: a long viewer path with its reason is read in full.
        room: 57
        visible: sheet.coversStatus && n.visibleInTree && n.state === "view-failed"
    }
    Row {
        id: actions
        x: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        spacing: 8
        readonly property real each: Math.min(150, (parent.width - 40 - 2 * spacing) / 3)
        layoutDirection: Qt.RightToLeft
        width: parent.width - 40
        BoundButton { node: sheet.panel + "/ReprintButton"; caption: "Reprint"; variant: "primary"; fontSize: 18; implicitWidth: actions.each; implicitHeight: 52 }
        BoundButton { node: sheet.panel + "/ViewFile"; caption: "View"; fontSize: 18; implicitWidth: actions.each; implicitHeight: 52 }
        BoundButton { node: sheet.panel + "/closePrint"; caption: "Close"; variant: "ghost"; fontSize: 18; implicitWidth: actions.each; implicitHeight: 52 }
    }
}
