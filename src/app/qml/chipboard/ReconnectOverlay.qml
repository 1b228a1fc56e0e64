import QtQuick
import "../controls"

// The whole page waits while the terminal gets back in touch with the server.
BoundPanel {
    node: "disableAll"
    Rectangle {
        anchors.fill: parent
        color: "#e6080b10"
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
    }
    Column {
        anchors.centerIn: parent
        spacing: 24
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 6
                border.color: Theme.border
            }
            Item {
                anchors.fill: parent
                RotationAnimation on rotation {
                    from: 0; to: 360; duration: 1100
                    loops: Animation.Infinite
                    running: parent.visible
                }
                Rectangle {
                    x: parent.width / 2 - 7
                    y: -1
                    width: 14; height: 14; radius: 7
                    color: Theme.accent
                }
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Reconnecting\u2026"
            color: Theme.text
            font.family: Theme.family
            font.pixelSize: Theme.title
            font.bold: true
        }
    }
}
