import QtQuick
import "../controls"

// The marker the core moves under the selected chip of the tray.
Rectangle {
    objectName: "chipMarker"
    property string node
    property ChipTray tray
    readonly property var n: core.node(node)
    parent: tray
    // Under the chip the core chose: the core's position counts the 1 and 5 chips as one.
    readonly property int slot: Math.max(0, tray.chosen)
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
