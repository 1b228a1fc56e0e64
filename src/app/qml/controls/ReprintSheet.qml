import QtQuick

// The documents of the day's tickets under the panel node `panel`, one picked to view or print
// again. Each row is one button showing the document's fields (ticket, draw time, points) in
// columns, so none is cut off however narrow the panel.
ModalPanel {
    id: sheet
    property string panel
    node: panel
    title: "Reprint a ticket"
    dialogWidth: 620
    dialogHeight: 600
    // The row last picked, marked until the panel closes.
    property int picked: -1
    onVisibleChanged: if (!visible) picked = -1

    Column {
        x: 20
        y: 60
        width: parent.width - 40
        spacing: 4
        Repeater {
            model: core.node(sheet.panel + "/reprintRows").rowCount
            delegate: BoundButton {
                id: printRow
                required property int index
                readonly property string path: sheet.panel + "/reprintRows/" + index
                readonly property bool chosen: sheet.picked === index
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
                Row {
                    x: 16
                    height: parent.height
                    spacing: 28
                    Repeater {
                        model: name.text.split(/\s{2,}/).filter(field => field !== "")
                        delegate: Text {
                            required property string modelData
                            required property int index
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            text: modelData
                            color: index === 0 ? Theme.text : index === 1 ? "#c9d4df" : Theme.gold
                            font.family: Theme.mono
                            font.pixelSize: 18
                            font.bold: index !== 1
                        }
                    }
                }
            }
        }
    }
    Row {
        id: actions
        x: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        spacing: 8
        readonly property real each: Math.min(150, (parent.width - 40 - 2 * spacing) / 3)
        layoutDirection: Qt.RightToLeft
        width: parent.width - 40
        BoundButton { node: sheet.panel + "/ReprintButton"; caption: "Reprint"; variant: "primary"; fontSize: 18; implicitWidth: actions.each; implicitHeight: 52 }
        BoundButton { node: sheet.panel + "/ViewFile"; caption: "View"; fontSize: 18; implicitWidth: actions.each; implicitHeight: 52 }
        BoundButton { node: sheet.panel + "/closePrint"; caption: "Close"; variant: "ghost"; fontSize: 18; implicitWidth: actions.each; implicitHeight: 52 }
    }
}
