import QtQuick
import "../controls"

// The word that the ticket went through.
BoundPanel {
    node: "betSent"
    width: 360
    height: 84
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "#2ea043"
        border.width: 2
        border.color: "#56d364"
    }
    Row {
        anchors.centerIn: parent
        spacing: 14
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2714"
            color: "#ffffff"
            font.family: Theme.family
            font.pixelSize: 32
        }
        BoundLabel {
            node: "betSent/betSentText"
            defaultColor: "#ffffff"
            font.pixelSize: 28
            font.bold: true
        }
    }
}
