import QtQuick
import "../controls"

// One cell of a chip board at `path`: held to lay chips, its name in the corner, its amount
// as a badge, and the chip the core flies into it from the tray. What the cell shows of its
// own (a card, a horse, a number) is the game's, given as children.
Item {
    id: cell
    required property int index
    property string path
    property ChipTray tray
    default property alias face: faceSlot.data
    readonly property var row: core.node(path)
    readonly property var coinAnim: core.node(path + "/coinAnim")
    readonly property alias down: press.down
    objectName: "cell-" + index
    visible: row.visibleInTree

    BoundHoldButton {
        id: press
        objectName: "cellButton-" + cell.index
        node: cell.path + "/button"
        anchors.fill: parent
        Rectangle {
            anchors.fill: parent
            radius: Theme.radius
            color: press.down ? "#2b3646" : Theme.surfaceRaised
            border.width: press.activeFocus ? 3 : 1
            border.color: press.activeFocus ? Theme.focus : Theme.border
        }
        Item {
            id: faceSlot
            anchors.fill: parent
        }
        Text {
            anchors.right: parent.right
            anchors.rightMargin: 10
            y: 10
            text: press.n.text
            color: "#c9d4df"
            font.family: Theme.mono
            font.pixelSize: 20
            font.bold: true
        }
        AmountBadge {
            node: cell.path + "/moneyText"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
        }
    }

    // The chip the core flies from the marked chip into the cell: the core's x is the
    // fraction of the way, and the chip shrinks to half as it lands.
    Rectangle {
        id: flyingChip
        objectName: "flyingChip-" + cell.index
        readonly property real along: cell.coinAnim.posX
        property point from
        readonly property point to: Qt.point(cell.width - 27, cell.height - 29)
        x: from.x + (to.x - from.x) * along - width / 2
        y: from.y + (to.y - from.y) * along - height / 2
        width: 34
        height: 34
        radius: 17
        scale: 1 - 0.5 * along
        visible: cell.coinAnim.visibleInTree
        color: Theme.gold
        border.width: 3
        border.color: "#fff3c4"
        Rectangle {
            anchors.centerIn: parent
            width: 18; height: 18; radius: 9
            color: "transparent"
            border.width: 2
            border.color: "#b8860b"
        }
        // A launch puts the chip back at the start: it leaves from the chip marked at that
        // moment.
        function leave() {
            if (cell.coinAnim.shown && cell.coinAnim.posX === 0 && cell.tray) from = cell.tray.chipOrigin(cell)
        }
        Connections {
            target: cell.coinAnim
            function onShownChanged() { flyingChip.leave() }
            function onPosXChanged() { flyingChip.leave() }
        }
    }
}
