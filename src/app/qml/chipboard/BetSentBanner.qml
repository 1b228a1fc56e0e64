import QtQuick
import "../controls"

// The word that the ticket went through.
BoundPanel {
    node: "betSent"
    width: 360
    height: 84
    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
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
            font.pixelSize: 26
        }
        BoundLabel {
            node: "betSent/betSentText"
            defaultColor: "#ffffff"
            font.pixelSize: 24
            font.bold: true
        }
    }
}
