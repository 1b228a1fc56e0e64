import QtQuick

// The chip buttons in two rows of four, the chosen one ringed while its highlight shows. The
// 1000 and 5000 chips share the last highlight: the ring goes round the one whose button the core
// marks "selected", never round both.
Grid {
    id: rack
    columns: 4
    spacing: 8
    property int chipSize: 52
    Repeater {
        model: [
            { node: "oneCoins", value: 1, ring: 0 },
            { node: "fiveCoins", value: 5, ring: 1 },
            { node: "tenCoins", value: 10, ring: 2 },
            { node: "fifityCoins", value: 50, ring: 3 },
            { node: "hundredCoins", value: 100, ring: 4 },
            { node: "fiveHundredCoins", value: 500, ring: 5 },
            { node: "thousandCoins", value: 1000, ring: 6 },
            { node: "fiveThousandCoins", value: 5000, ring: 6 }
        ]
        delegate: Item {
            id: chip
            required property var modelData
            readonly property var n: core.node(modelData.node)
            readonly property var ring: core.node("chipHighlights/" + modelData.ring)
            readonly property var rings: core.node("chipHighlights")
            objectName: "lotteryChip-" + modelData.node
            width: rack.chipSize
            height: rack.chipSize
            visible: n.visibleInTree
            opacity: n.usable ? 1 : 0.4
            Accessible.role: Accessible.Button
            Accessible.name: "Chip " + modelData.value
            Rectangle {
                objectName: "lotteryChipRing-" + chip.modelData.node
                anchors.fill: parent
                anchors.margins: -4
                radius: width / 2
                visible: chip.rings.visibleInTree && chip.ring.visibleInTree
                         && chip.n.state === "selected"
                color: "#33f2c14e"
                border.width: 3
                border.color: Theme.gold
            }
            Image {
                anchors.fill: parent
                source: "../assets/chip-" + chip.modelData.value + ".svg"
                sourceSize: Qt.size(width * 2, height * 2)
                scale: area.pressed ? 0.92 : 1
            }
            MouseArea {
                id: area
                anchors.fill: parent
                enabled: chip.n.usable
                cursorShape: Qt.PointingHandCursor
                onClicked: core.click(chip.modelData.node)
            }
        }
    }
}
