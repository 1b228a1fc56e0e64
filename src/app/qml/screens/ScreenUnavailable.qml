import QtQuick
import "../controls"

// Shown for a screen this build has no page for yet.
Item {
    objectName: "ScreenUnavailable"

    Rectangle { anchors.fill: parent; color: Theme.background }

    Column {
        anchors.centerIn: parent
        spacing: 16
        BrandMark { size: 72; anchors.horizontalCenter: parent.horizontalCenter }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Screen not available"
            color: Theme.text
            font.family: Theme.family
            font.pixelSize: Theme.title
            font.bold: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "\u201c" + core.screenName + "\u201d is not part of this terminal yet."
            color: Theme.textMuted
            font.family: Theme.family
            font.pixelSize: Theme.body
        }
    }
}
