import QtQuick
import "../controls"

// The lobby: pick a game on the left, see its preview, play it.
Item {
    id: page
    objectName: "Lobby"

    Rectangle { anchors.fill: parent; color: Theme.background }

    BoundSafeArea {
        TopBar {
            id: bar
            width: parent.width
            title: "Lobby"
            Column {
                Text {
                    text: "RETAILER"
                    color: Theme.textMuted
                    font.family: Theme.family
                    font.pixelSize: Theme.small
                }
                BoundLabel { node: "id"; font.pixelSize: Theme.large; font.bold: true }
            }
        }

        Column {
            id: choices
            anchors.top: bar.bottom
            anchors.left: parent.left
            anchors.margins: Theme.margin
            width: 320
            spacing: 12
            Text {
                text: "Games"
                color: Theme.text
                font.family: Theme.family
                font.pixelSize: Theme.title
                font.bold: true
                bottomPadding: 8
            }
            BoundButton { node: "soratScene"; caption: "Vorla"; width: parent.width }
            BoundButton { node: "diceScene"; caption: "Hockey"; width: parent.width }
            BoundButton { node: "abScene"; caption: "Football Game"; width: parent.width }
            BoundButton { node: "wheelScene"; caption: "Card-16"; width: parent.width }
            BoundButton { node: "HorseScene"; caption: "Horse Game"; width: parent.width }
        }

        Rectangle {
            id: preview
            anchors.top: bar.bottom
            anchors.left: choices.right
            anchors.right: parent.right
            anchors.bottom: actions.top
            anchors.margins: Theme.margin
            radius: 16
            color: Theme.surface
            border.color: Theme.border
            BoundImage {
                node: "prevIm"
                anchors.fill: parent
                anchors.margins: 24
            }
        }

        Row {
            id: actions
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            anchors.margins: Theme.margin
            spacing: Theme.gap
            BoundButton { node: "exitFunc"; caption: "Sign out"; variant: "ghost"; implicitWidth: 200 }
            BoundButton {
                node: "playButton"
                caption: "Play"
                variant: "primary"
                implicitWidth: 280
                fontSize: Theme.large
            }
        }
    }
}
