import QtQuick
import "../controls"
import "../chipboard"
import "../presentations"

// The Football Game: twelve goal numbers, the row and half groups and the colour groups on
// the shared chip-board page, and the pitch under the board where the kick to the drawn
// number is shown while the running light goes round the numbers.
ChipBoardPage {
    id: page
    objectName: "FootballGame"
    title: "Football Game"
    game: "FootballGame"

    readonly property int cellWidth: 164
    readonly property int cellHeight: 78
    readonly property int cellGap: 8
    readonly property int boardRowWidth: 4 * (cellWidth + cellGap) - cellGap
    readonly property int groupWidth: 78
    readonly property int groupGap: 6
    readonly property int groupsWidth: groupNames.length * (groupWidth + groupGap) - groupGap
    readonly property var groupNames: ["0 - 3", "4 - 7", "8 - 11", "0 - 5", "6 - 11"]
    readonly property var colours: ["#e53935", "#43a047", "#1e88e5", "#fdd835"]

    chips: [
        { node: "oneCoins", value: 1, ring: 0 },
        { node: "fiveCoins", value: 5, ring: 1 },
        { node: "tenCoins", value: 10, ring: 2 },
        { node: "fifityCoins", value: 50, ring: 3 },
        { node: "hundredCoins", value: 100, ring: 4 },
        { node: "fiveHundredCoins", value: 500, ring: 5 },
        { node: "thousandCoins", value: 1000, ring: 5 },
        { node: "fiveThousandCoins", value: 5000, ring: 6 }
    ]
    resultWidth: 70
    resultHeight: 70
    resultAspect: 1
    // Beside the group buttons, in the row's free end: the closed board hides none of them.
    closedLabel: Qt.rect(groupsWidth + cellGap, 3 * (cellHeight + cellGap),
                         boardRowWidth - groupsWidth - cellGap, 48)
    cellAt: index => numbers.itemAt(index)

    function cellX(index) { return (index % 4) * (cellWidth + cellGap) }
    function cellY(index) { return Math.floor(index / 4) * (cellHeight + cellGap) }

    Repeater {
        id: numbers
        model: core.node("all").rowCount
        delegate: BoardCell {
            id: cell
            path: "all/" + index
            tray: page.tray
            x: page.cellX(index)
            y: page.cellY(index)
            width: page.cellWidth
            height: page.cellHeight
            Rectangle {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 52
                height: 52
                radius: 26
                color: page.colours[cell.index % 4]
                scale: cell.down ? 0.94 : 1
                Text {
                    anchors.centerIn: parent
                    text: cell.index
                    color: "#0d1117"
                    font.family: Theme.mono
                    font.pixelSize: 26
                    font.bold: true
                }
            }
        }
    }

    Row {
        y: 3 * (page.cellHeight + page.cellGap)
        spacing: page.groupGap
        Repeater {
            model: core.node("multatwo").rowCount
            delegate: BoundHoldButton {
                id: group
                required property int index
                readonly property string path: "multatwo/" + index
                readonly property var row: core.node(path)
                objectName: "groupButton-" + index
                node: path + "/button"
                visible: row.visibleInTree && n.visibleInTree
                width: page.groupWidth
                height: 48
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius
                    color: group.down ? "#24344c" : "#18283d"
                    border.color: "#2c4a6e"
                }
                Text {
                    x: 6
                    y: 4
                    text: page.groupNames[group.index] ?? ""
                    color: Theme.text
                    font.family: Theme.family
                    font.pixelSize: Theme.small
                }
                AmountBadge {
                    node: group.path + "/moneyText"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 4
                }
            }
        }
    }

    // The colour groups, each with its cancel beside it.
    Row {
        y: 3 * (page.cellHeight + page.cellGap) + 54
        spacing: 10
        Repeater {
            model: core.node("colorButtonsone").rowCount
            delegate: Row {
                id: colour
                required property int index
                readonly property var row: core.node("colorButtonsone/" + index)
                visible: row.visibleInTree
                spacing: 2
                BoundButton {
                    node: "colorButtonsone/" + colour.index + "/numsBalance"
                    plain: true
                    width: 64
                    height: 48
                    color: page.colours[colour.index]
                    Accessible.name: "Colour " + colour.index
                }
                BoundButton {
                    node: "colorButtonsone/" + colour.index + "/cancelbalance"
                    caption: "\u00D7"
                    width: 48
                    height: 48
                    Accessible.name: "Cancel colour " + colour.index
                }
            }
        }
    }

    // The pitch: the kick, and the marker under the selected chip.
    Rectangle {
        objectName: "pitch"
        y: 3 * (page.cellHeight + page.cellGap) + 110
        width: page.boardRowWidth
        height: page.boardHeight - 24 - y
        radius: 12
        clip: true
        color: "#123d22"
        KickPresentation { anchors.fill: parent }
        BoundLabel {
            node: "camAnim"
            visible: false
        }
        // The points a looked-up winning ticket won, beside the verdict.
        BoundLabel {
            node: "abinfo/ticketInfoText/winText"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 10
            defaultColor: Theme.gold
            font.pixelSize: Theme.body
            font.bold: true
        }
    }
    // The clock's tick after a take or claim, shown as a note by the board's corner while it
    // plays (the terminal has no sound of its own).
    Text {
        readonly property var tick: core.node("tickSound")
        objectName: "tickSound"
        anchors.right: parent.right
        anchors.top: parent.top
        text: "\u266A"
        visible: tick.visibleInTree && tick.state === "play"
        color: Theme.gold
        font.pixelSize: 22
    }

    ChipMarker { node: "passer"; tray: page.tray }

    // The running light and the winning number's blink stay bright over the closed board.
    overlay: Repeater {
        model: numbers.count
        delegate: Item {
            id: mark
            required property int index
            readonly property var highlight: core.node("all/" + index + "/highlight")
            readonly property var glow: core.node("all/" + index + "/glow")
            x: page.cellX(index)
            y: page.cellY(index)
            width: page.cellWidth
            height: page.cellHeight
            Rectangle {
                anchors.fill: parent
                anchors.margins: -5
                radius: Theme.radius + 5
                visible: mark.highlight.visibleInTree || mark.glow.visibleInTree
                color: "transparent"
                border.width: 5
                border.color: mark.glow.hasTint ? mark.glow.tint : Theme.gold
            }
        }
    }
}
