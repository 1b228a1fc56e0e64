import QtQuick

// The DrawDesk mark: a ticket-shaped tile with a draw ball.
Item {
    property int size: 48
    width: size
    height: size
    Rectangle {
        anchors.fill: parent
        radius: size * 0.22
        gradient: Gradient {
            GradientStop { position: 0; color: "#3b8cff" }
            GradientStop { position: 1; color: "#1a56c4" }
        }
    }
    Rectangle {
        width: size * 0.46; height: width; radius: width / 2
        anchors.centerIn: parent
        color: Theme.gold
        Text {
            anchors.centerIn: parent
            // Part of the mark, not a text to read.
            readonly property bool isArtwork: true
            text: "D"
            color: "#1a2230"
            font.family: Theme.family
            font.bold: true
            font.pixelSize: parent.width * 0.62
        }
    }
}
