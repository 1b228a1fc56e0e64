import QtQuick

// The part of the page that the screen's root anchors leave free of display cut-outs; a
// page's content goes inside. The anchors are fractions of the page, from its top left.
Item {
    readonly property var n: core.node("")
    x: parent.width * n.anchorMinX
    y: parent.height * n.anchorMinY
    width: parent.width * (n.anchorMaxX - n.anchorMinX)
    height: parent.height * (n.anchorMaxY - n.anchorMinY)
}
