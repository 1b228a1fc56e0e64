import QtQuick

// The 100 cells of the number board in rows of ten, a row button at the end of each row and a
// column button under each column, with the refresh buttons along the top and the left. The
// frame takes the colour of the set shown; a held cell or line shows its amount in a bubble.
Item {
    id: board
    objectName: "board"

    // Every cell and line button takes a fingertip.
    readonly property int cellWidth: Theme.minTouch
    readonly property int cellHeight: Theme.minTouch
    readonly property int gap: 3
    readonly property int margin: 6
    readonly property int leftEdge: margin + cellWidth + gap
    readonly property int topEdge: margin + cellHeight + gap
    readonly property int lineWidth: Theme.minTouch
    readonly property int lineHeight: Theme.minTouch
    readonly property var frame: core.node("border")

    width: leftEdge + 10 * (cellWidth + gap) + lineWidth + margin
    height: topEdge + 10 * (cellHeight + gap) + lineHeight + margin

    function cellX(column) { return leftEdge + column * (cellWidth + gap) }
    function cellY(row) { return topEdge + row * (cellHeight + gap) }

    component LineLabel: Text {
        color: "#9fb7d6"
        font.family: Theme.family
        font.pixelSize: Theme.small
        font.bold: true
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.surface
        border.width: 3
        border.color: board.frame.hasTint ? board.frame.tint : Theme.border
        visible: board.frame.visibleInTree
    }

    // Refreshes the labels of the whole board, of a column, of a row.
    BoundButton {
        node: "allRowsthree"
        caption: "\u21bb"
        fontSize: 20
        x: board.margin; y: board.margin
        implicitWidth: board.cellWidth
        implicitHeight: board.cellHeight
    }
    BoundPanel {
        node: "verticalRows"
        anchors.fill: parent
        Repeater {
        model: 10
        delegate: BoundButton {
            required property int index
            node: "verticalRows/" + index
            caption: "\u2193"
            fontSize: 18
            x: board.cellX(index)
            y: board.margin
            implicitWidth: board.cellWidth
            implicitHeight: board.cellHeight
        }
        }
    }
    BoundPanel {
        node: "horiZontalRows"
        anchors.fill: parent
        Repeater {
        model: 10
        delegate: BoundButton {
            required property int index
            node: "horiZontalRows/" + (index * 10)
            caption: "\u2192"
            fontSize: 18
            x: board.margin
            y: board.cellY(index)
            implicitWidth: board.cellWidth
            implicitHeight: board.cellHeight
        }
        }
    }

    Repeater {
        id: cells
        model: core.node("allTarget").rowCount
        delegate: BoundHoldButton {
            id: cell
            required property int index
            readonly property string path: "allTarget/" + index
            readonly property var row: core.node(path)
            readonly property var name: core.node(path + "/nameText")
            readonly property var amount: core.node(path + "/qty")
            readonly property var tone: core.node(path + "/myImage")
            objectName: "lotteryCell-" + index
            node: path + "/button"
            x: board.cellX(index % 10)
            y: board.cellY(Math.floor(index / 10))
            width: board.cellWidth
            height: board.cellHeight
            visible: row.visibleInTree && n.visibleInTree

            Rectangle {
                anchors.fill: parent
                radius: 7
                color: cell.down ? "#2b3646" : cell.amount.text !== "" ? "#1d3557" : Theme.surfaceRaised
                border.width: cell.activeFocus ? 3 : 1
                border.color: cell.activeFocus ? Theme.focus : Theme.border
            }
            // The family tint while a member is pressed; white is the resting tone.
            Rectangle {
                anchors.fill: parent
                radius: 7
                visible: cell.tone.visibleInTree && cell.tone.hasTint
                         && !Qt.colorEqual(cell.tone.tint, "white")
                color: cell.tone.hasTint ? cell.tone.tint : "transparent"
                opacity: 0.35
            }
            BoundLabel {
                node: cell.path + "/nameText"
                x: 4; y: 1
                width: parent.width - 6
                height: 19
                horizontalAlignment: Text.AlignLeft
                defaultColor: "#c9d4df"
                font.family: Theme.mono
                font.pixelSize: Theme.small
            }
            BoundLabel {
                node: cell.path + "/qty"
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 1
                anchors.right: parent.right
                anchors.rightMargin: 3
                width: parent.width - 6
                height: 24
                horizontalAlignment: Text.AlignRight
                defaultColor: Theme.gold
                font.pixelSize: 18
                font.bold: true
            }
        }
    }

    // multBets 0-9 take a column, 10-19 a row.
    Repeater {
        id: lines
        model: core.node("multBets").rowCount
        delegate: BoundHoldButton {
            id: line
            required property int index
            readonly property string path: "multBets/" + index
            readonly property var row: core.node(path)
            readonly property bool isColumn: index < 10
            readonly property int slot: isColumn ? index : index - 10
            objectName: "lotteryLine-" + index
            node: path + "/tmpIn"
            visible: row.visibleInTree && n.visibleInTree
            x: isColumn ? board.cellX(slot) : board.cellX(10)
            y: isColumn ? board.cellY(10) : board.cellY(slot)
            width: isColumn ? board.cellWidth : board.lineWidth
            height: isColumn ? board.lineHeight : board.cellHeight

            Rectangle {
                anchors.fill: parent
                radius: 7
                color: line.down ? "#24344c" : "#18283d"
                border.width: line.activeFocus ? 3 : 1
                border.color: line.activeFocus ? Theme.focus : "#2c4a6e"
            }
            LineLabel {
                x: 4; y: 1
                text: line.isColumn ? "\u2191" : "\u2190"
            }
            BoundLabel {
                node: line.path + "/qty"
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 1
                anchors.right: parent.right
                anchors.rightMargin: 3
                width: parent.width - 6
                height: 22
                horizontalAlignment: Text.AlignRight
                defaultColor: Theme.gold
                font.pixelSize: 16
                font.bold: true
            }
            Bubble {
                node: line.path + "/preview"
                textNode: line.path + "/preview/previewText"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.top
            }
        }
    }

    // The amount of the cell being held, over that cell.
    Bubble {
        id: cellBubble
        objectName: "lotteryPreview"
        node: "preview"
        textNode: "preview/previewText"
        readonly property var target: cells.itemAt(Math.round(n.posX)) ?? null
        shownHere: target !== null
        x: target ? target.x + (target.width - width) / 2 : 0
        y: target ? target.y - height + 4 : 0
    }

    // While betting is closed the board takes no touches.
    BoundPanel {
        objectName: "lotteryBoardLock"
        node: "touchDisable"
        anchors.fill: parent
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: "#8c080b10"
            MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
        }
        Text {
            anchors.centerIn: parent
            text: "BETTING CLOSED"
            color: Theme.textMuted
            font.family: Theme.family
            font.pixelSize: 28
            font.bold: true
            font.letterSpacing: 3
        }
    }
}
