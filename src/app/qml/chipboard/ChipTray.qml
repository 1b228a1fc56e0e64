import QtQuick
import "../controls"

// The chips left to right with the core's highlight rings behind them. `chips` lists each
// chip's button node, value and ring. Where two chips share a ring, the ring goes round the one
// the core chose (its button's state is "selected"), never round both.
Rectangle {
    id: tray
    property var chips: []
    property int chipSize: 54
    property int chipGap: 6
    height: 68
    radius: 14
    color: "#10261d"
    border.color: "#1f4d3a"

    function chipsOfRing(ring) {
        const slots = []
        for (let i = 0; i < chips.length; ++i) {
            if (chips[i].ring === ring) slots.push(i)
        }
        return slots
    }

    // The slot of the chip the core chose; -1 before it chose one.
    readonly property int chosen: {
        for (let i = 0; i < chips.length; ++i) {
            if (core.node(chips[i].node).state === "selected") return i
        }
        return -1
    }

    // The slot a ring is drawn at: its chosen chip, else its first.
    function slotOfRing(ring) {
        const slots = chipsOfRing(ring)
        if (slots.indexOf(chosen) >= 0) return chosen
        return slots.length > 0 ? slots[0] : 0
    }

    // Where a flying chip starts, in `target`'s coordinates: the marked chip, else the
    // middle of the tray.
    function chipOrigin(target) {
        for (let i = 0; i < rings.count; ++i) {
            const ring = rings.itemAt(i)
            if (ring && ring.visible) return target.mapFromItem(ring, ring.width / 2, ring.height / 2)
        }
        return target.mapFromItem(tray, tray.width / 2, tray.height / 2)
    }

    Item {
        anchors.centerIn: parent
        width: tray.chips.length * tray.chipSize + (tray.chips.length - 1) * tray.chipGap
        height: tray.chipSize

        Repeater {
            id: rings
            model: core.node("chipHighlights").rowCount
            delegate: Rectangle {
                required property int index
                readonly property var row: core.node("chipHighlights/" + index)
                readonly property var image: core.node("chipHighlights/" + index + "/image")
                readonly property var slots: tray.chipsOfRing(index)
                readonly property int slot: tray.slotOfRing(index)
                objectName: "chipRing-" + index
                x: slot * (tray.chipSize + tray.chipGap) - 5
                y: -5
                width: tray.chipSize + 10
                height: tray.chipSize + 10
                radius: height / 2
                visible: slots.length > 0 && row.visibleInTree && image.visibleInTree
                color: "#33f2c14e"
                border.width: 3
                border.color: Theme.gold
            }
        }
        Repeater {
            model: tray.chips
            delegate: ChipButton {
                required property var modelData
                required property int index
                objectName: "chip-" + modelData.node
                node: modelData.node
                value: modelData.value
                size: tray.chipSize
                x: index * (tray.chipSize + tray.chipGap)
            }
        }
    }
}
