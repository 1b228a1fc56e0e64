import QtQuick
import "../controls"

// The home screen after sign-in: who is signed in, the balance, and the way to every game.
Item {
    id: page
    objectName: "Vorla"

    Rectangle { anchors.fill: parent; color: Theme.background }

    BoundSafeArea {
        TopBar {
            id: bar
            width: parent.width
            title: "Home"
            Column {
                Text {
                    text: "RETAILER"
                    color: Theme.textMuted
                    font.family: Theme.family
                    font.pixelSize: Theme.small
                }
                BoundLabel { node: "id"; font.pixelSize: Theme.large; font.bold: true }
            }
            Column {
                Text {
                    text: "BALANCE"
                    color: Theme.textMuted
                    font.family: Theme.family
                    font.pixelSize: Theme.small
                }
                BoundLabel {
                    node: "balance"
                    defaultColor: Theme.gold
                    font.pixelSize: Theme.large
                    font.bold: true
                }
            }
        }

        Column {
            anchors.top: bar.bottom
            anchors.topMargin: 40
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 2 * Theme.margin, 5 * 232)
            spacing: 24

            Text {
                text: "Choose a game"
                color: Theme.text
                font.family: Theme.family
                font.pixelSize: Theme.title
                font.bold: true
            }
            Flow {
                width: parent.width
                spacing: 16
                BoundButton {
                    node: "Hockey"; caption: "Hockey"; variant: "tile"
                    icon: "../assets/preview-hockey.svg"; width: 216; height: 200
                }
                BoundButton {
                    node: "Card16"; caption: "Card-16"; variant: "tile"
                    icon: "../assets/preview-card16.svg"; width: 216; height: 200
                }
                BoundButton {
                    node: "HorseGame"; caption: "Horse Game"; variant: "tile"
                    icon: "../assets/preview-horse.svg"; width: 216; height: 200
                }
                BoundButton {
                    node: "FootballGame"; caption: "Football Game"; variant: "tile"
                    icon: "../assets/preview-football.svg"; width: 216; height: 200
                }
                BoundButton {
                    node: "Lobby"; caption: "All games"; variant: "tile"
                    icon: "../assets/lobby.svg"; width: 216; height: 200
                }
            }
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 104
            color: Theme.surface
            Row {
                anchors.left: parent.left
                anchors.leftMargin: Theme.margin
                anchors.verticalCenter: parent.verticalCenter
                BoundButton { node: "reports"; caption: "Reports"; implicitWidth: 200 }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: Theme.margin
                anchors.verticalCenter: parent.verticalCenter
                BoundButton { node: "exitFunc"; caption: "Sign out"; variant: "ghost"; implicitWidth: 200 }
            }
        }
    }
}
