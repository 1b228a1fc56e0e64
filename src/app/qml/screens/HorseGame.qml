import QtQuick
import "../controls"
import "../chipboard"
import "../presentations"

// The Horse Game: ten horses, the odd, even and double buttons and the ring of the last three
// minutes on the shared chip-board page; at the draw's end the race takes the whole screen.
ChipBoardPage {
    id: page
    objectName: "HorseGame"
    title: "Horse Game"
    game: "HorseGame"

    readonly property int cellWidth: 128
    readonly property int cellHeight: 150
    readonly property int cellGap: 10

    chips: [
        { node: "oneCoins", value: 1, ring: 0 },
        { node: "fiveCoins", value: 5, ring: 0 },
        { node: "tenCoins", value: 10, ring: 1 },
        { node: "fifityCoins", value: 50, ring: 2 },
        { node: "hundredCoins", value: 100, ring: 3 },
        { node: "fiveHundredCoins", value: 500, ring: 4 },
        { node: "thousandCoins", value: 1000, ring: 5 },
        { node: "fiveThousandCoins", value: 5000, ring: 6 }
    ]
    resultWidth: 62
    resultHeight: 86
    resultAspect: 13 / 9
    closedLabel: Qt.rect(0, 2 * (cellHeight + cellGap) + 80, 5 * (cellWidth + cellGap) - cellGap, 60)
    cellAt: index => horses.itemAt(index)

    function cellX(index) { return (index % 5) * (cellWidth + cellGap) }
    function cellY(index) { return Math.floor(index / 5) * (cellHeight + cellGap) }

    BoundPanel {
        node: "UiScene"
        anchors.fill: parent

        Repeater {
            id: horses
            model: core.node("all").rowCount
            delegate: BoardCell {
                id: cell
                path: "all/" + index
                tray: page.tray
                x: page.cellX(index)
                y: page.cellY(index)
                width: page.cellWidth
                height: page.cellHeight
                Image {
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 66
                    height: 96
                    source: "../assets/horse-" + cell.index + ".svg"
                    sourceSize: Qt.size(width * 2, height * 2)
                    scale: cell.down ? 0.96 : 1
                }
            }
        }

        Row {
            y: 2 * (page.cellHeight + page.cellGap) + 10
            spacing: 12
            BoundButton { node: "oddButtons"; caption: "Odd"; width: 150 }
            BoundButton { node: "evenButtons"; caption: "Even"; width: 150 }
            BoundButton { node: "doubleAmount"; caption: "Double"; variant: "primary"; width: 150 }
        }

        // The last three minutes of the clock as a ring that empties.
        Canvas {
            id: ring
            objectName: "timeRing"
            readonly property var n: core.node("fillImage")
            readonly property real share: n.fill
            x: 5 * (page.cellWidth + page.cellGap) - page.cellGap - width
            y: 2 * (page.cellHeight + page.cellGap) + 2
            width: 64
            height: 64
            visible: n.visibleInTree
            onShareChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.lineWidth = 8
                ctx.strokeStyle = "#2c4a6e"
                ctx.beginPath()
                ctx.arc(32, 32, 26, 0, 2 * Math.PI)
                ctx.stroke()
                ctx.strokeStyle = Theme.gold
                ctx.beginPath()
                ctx.arc(32, 32, 26, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * share)
                ctx.stroke()
            }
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

    // The marker under the selected chip.
    ChipMarker { node: "coinParent"; tray: page.tray }

    overlay: Repeater {
        model: horses.count
        delegate: Item {
            id: mark
            required property int index
            readonly property var highlight: core.node("all/" + index + "/highlight")
            readonly property var glow: core.node("all/" + index + "/glow")
            x: page.cellX(index)
            y: page.cellY(index)
            width: page.cellWidth
            height: page.cellHeight
            visible: core.node("UiScene").visibleInTree
            Rectangle {
                anchors.fill: parent
                anchors.margins: -6
                radius: Theme.radius + 6
                visible: mark.highlight.visibleInTree || mark.glow.visibleInTree
                color: "transparent"
                border.width: 5
                border.color: mark.glow.hasTint ? mark.glow.tint : Theme.gold
            }
        }
    }

    // The race over the whole page once the draw has ended.
    BoundPanel {
        node: "horseScene"
        parent: page
        anchors.fill: parent
        z: 10
        RaceView { anchors.fill: parent }
    }
}
