import QtQuick
import "../controls"

// The time left to bet, the next draw's time and the last result's picture; between them, while
// the terminal's clock is off, the warning that says so.
Rectangle {
    objectName: "drawClock"
    property int resultWidth: 62
    property int resultHeight: 86
    height: 112
    radius: 14
    color: Theme.surface
    border.color: Theme.border
    Column {
        id: clock
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
        Caption { text: "DRAW CLOSES IN" }
        ClockText { font.pixelSize: 56 }
        Row {
            spacing: 8
            Caption { text: "NEXT DRAW"; anchors.verticalCenter: parent.verticalCenter }
            BoundLabel { node: "nextDrawTime"; font.pixelSize: 17 }
        }
    }
    ClockWarning {
        anchors.left: clock.right
        anchors.leftMargin: 16
        anchors.right: result.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }
    Column {
        id: result
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Caption { text: "LAST RESULT"; anchors.horizontalCenter: parent.horizontalCenter }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: resultWidth
            height: resultHeight
            radius: 7
            color: Theme.field
            border.color: Theme.border
            BoundImage {
                node: "resultImage"
                anchors.fill: parent
                anchors.margins: 1
            }
        }
    }
}
