import QtQuick
import "../controls"
import "../chipboard"

// Card-16: the sixteen cards with their row and column groups on the shared chip-board page.
ChipBoardPage {
    id: page
    objectName: "Card16"
    title: "Card-16"
    game: "Card16"

    readonly property int cellWidth: 136
    readonly property int cellHeight: 112
    readonly property int cellGap: 10
    readonly property int groupWidth: 100
    readonly property int groupHeight: 56
    readonly property color redSuit: "#ff6473"
    readonly property color blackSuit: "#e6edf3"
    readonly property var rankNames: ["J", "Q", "K", "A"]
    readonly property var suitGlyphs: ["\u2660", "\u2665", "\u2666", "\u2663"]
    readonly property var suitRed: [false, true, true, false]

    // The 500 and 1000 chips share a ring, so that ring spans both.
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
    resultWidth: 62
    resultHeight: 86
    resultAspect: 13 / 9
    // The corner where the rank and suit groups meet.
    closedLabel: Qt.rect(4 * (cellWidth + cellGap), 4 * (cellHeight + cellGap), groupWidth, groupHeight)
    cellAt: index => cells.itemAt(index)

    function cellX(index) { return (index % 4) * (cellWidth + cellGap) }
    function cellY(index) { return Math.floor(index / 4) * (cellHeight + cellGap) }

    component CardFace: Image {
        property int card
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 66
        height: 96
        source: "../assets/card-" + card + ".svg"
        sourceSize: Qt.size(width * 2, height * 2)
    }

    // The board: 4 x 4 cards, ranks as rows and suits as columns.
    Repeater {
        id: cells
        model: core.node("all").rowCount
        delegate: BoardCell {
            id: cell
            path: "all/" + index
            tray: page.tray
            x: page.cellX(index)
            y: page.cellY(index)
            width: page.cellWidth
            height: page.cellHeight
            CardFace {
                card: cell.index
                scale: cell.down ? 0.96 : 1
            }
        }
    }

    // Groups 0-3 take a whole rank (beside its row), 4-7 a whole suit (under its column).
    Repeater {
        model: core.node("multatwo").rowCount
        delegate: BoundHoldButton {
            id: group
            required property int index
            readonly property string path: "multatwo/" + index
            readonly property var row: core.node(path)
            readonly property bool isRank: index < 4
            readonly property int slot: isRank ? index : index - 4
            objectName: "groupButton-" + index
            node: path + "/button"
            visible: row.visibleInTree && n.visibleInTree
            Accessible.name: isRank ? "All " + page.rankNames[slot] : "All " + page.suitGlyphs[slot]
            x: isRank ? 4 * (page.cellWidth + page.cellGap) : slot * (page.cellWidth + page.cellGap)
            y: isRank ? slot * (page.cellHeight + page.cellGap) : 4 * (page.cellHeight + page.cellGap)
            width: isRank ? page.groupWidth : page.cellWidth
            height: isRank ? page.cellHeight : page.groupHeight

            Rectangle {
                anchors.fill: parent
                radius: Theme.radius
                color: group.down ? "#24344c" : "#18283d"
                border.width: group.activeFocus ? 3 : 1
                border.color: group.activeFocus ? Theme.focus : "#2c4a6e"
            }
            Column {
                visible: group.isRank
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                spacing: 0
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: page.rankNames[group.slot] ?? ""
                    color: Theme.text
                    font.family: Theme.family
                    font.pixelSize: 36
                    font.bold: true
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 3
                    Repeater {
                        model: 4
                        Text {
                            required property int index
                            text: page.suitGlyphs[index]
                            color: page.suitRed[index] ? page.redSuit : page.blackSuit
                            font.family: Theme.family
                            font.pixelSize: 18
                        }
                    }
                }
            }
            Row {
                visible: !group.isRank
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.suitGlyphs[group.slot] ?? ""
                    color: page.suitRed[group.slot] ? page.redSuit : page.blackSuit
                    font.family: Theme.family
                    font.pixelSize: 30
                }
            }
            AmountBadge {
                node: group.path + "/moneyText"
                anchors.horizontalCenter: group.isRank ? parent.horizontalCenter : undefined
                anchors.right: group.isRank ? undefined : parent.right
                anchors.rightMargin: 10
                anchors.bottom: group.isRank ? parent.bottom : undefined
                anchors.bottomMargin: 10
                anchors.verticalCenter: group.isRank ? undefined : parent.verticalCenter
            }
        }
    }

    // The draw's run through the cards and the winning card's blink stay bright over the
    // closed board.
    overlay: Repeater {
        model: cells.count
        delegate: Item {
            id: mark
            required property int index
            readonly property string path: "all/" + index
            readonly property var highlight: core.node(path + "/highlight")
            readonly property var glow: core.node(path + "/glow")
            x: page.cellX(index)
            y: page.cellY(index)
            width: page.cellWidth
            height: page.cellHeight
            Rectangle {
                anchors.fill: parent
                anchors.margins: -7
                radius: Theme.radius + 6
                visible: mark.glow.visibleInTree
                color: "transparent"
                border.width: 5
                border.color: mark.glow.hasTint ? mark.glow.tint : Theme.gold
            }
            Rectangle {
                anchors.fill: parent
                radius: Theme.radius
                visible: mark.highlight.visibleInTree || mark.glow.visibleInTree
                color: "transparent"
                border.width: 4
                border.color: Theme.gold
                CardFace { card: mark.index }
            }
        }
    }
}
