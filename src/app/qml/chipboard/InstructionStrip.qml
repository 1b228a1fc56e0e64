import QtQuick
import "../controls"

// The line that tells the operator what to do next.
Rectangle {
    height: 44
    radius: Theme.radius
    color: Theme.surface
    border.color: Theme.border
    Rectangle {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 10; height: 10; radius: 5
        color: Theme.accent
    }
    BoundLabel {
        node: "instructions"
        x: 38
        width: parent.width - 54
        height: parent.height
        font.pixelSize: 19
    }
}
