import QtQuick
import "../controls"

// The marker the core moves under the selected chip of the tray: its x is the chip's slot.
Rectangle {
    property string node
    property ChipTray tray
    readonly property var n: core.node(node)
    parent: tray
    // The core's position is the chip's ring; the marker sits under that ring's first chip.
    readonly property int slot: tray.chipsOfRing(Math.round(n.posX))[0] ?? 0
    readonly property real rowStart: (tray.width - tray.chips.length * (tray.chipSize + tray.chipGap)
                                      + tray.chipGap) / 2
    x: rowStart + slot * (tray.chipSize + tray.chipGap) + tray.chipSize / 2 - width / 2
    y: tray.height - height - 2
    width: 14
    height: 4
    radius: 2
    color: Theme.gold
    visible: n.visibleInTree
}
