import QtQuick
import "../controls"

// The bar across the top of a chip-board page: the mark and the game's title, the switches to
// the other games, the retailer and the balance.
Rectangle {
    id: bar
    property string title
    // The screen's own name: its switch is left out.
    property string game
    readonly property var switches: [
        { node: "Vorla", caption: "Vorla", width: 112 },
        { node: "Hockey", caption: "Hockey", width: 112 },
        { node: "Card16", caption: "Card-16", width: 112 },
        { node: "HorseGame", caption: "Horse Game", width: 136 },
        { node: "FootballGame", caption: "Football Game", width: 156 },
        { node: "Lobby", caption: "Lobby", width: 112 }
    ].filter(s => s.node !== game)
    height: 72
    color: Theme.surface
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.border }

    Row {
        id: mark
        x: 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14
        BrandMark { size: 44; anchors.verticalCenter: parent.verticalCenter }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            Text {
                text: bar.title
                color: Theme.text
                font.family: Theme.family
                font.pixelSize: Theme.large
                font.bold: true
            }
            Text {
                text: "DrawDesk"
                color: Theme.textMuted
                font.family: Theme.family
                font.pixelSize: Theme.small
            }
        }
    }

    // A little left of the middle, and never against a long title.
    Row {
        x: Math.max(mark.x + mark.width + 16, (parent.width - width) / 2 - 40)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Repeater {
            model: bar.switches
            delegate: BoundButton {
                required property var modelData
                node: modelData.node
                caption: modelData.caption
                variant: "ghost"
                fontSize: 17
                implicitWidth: modelData.width
                implicitHeight: 48
            }
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 32
        // The Horse Game does not show the retailer: no caption over nothing.
        Column {
            objectName: "retailer"
            visible: retailerId.text !== ""
            Caption { text: "RETAILER" }
            BoundLabel { id: retailerId; node: "id"; font.pixelSize: 22; font.bold: true }
        }
        Column {
            objectName: "balance"
            Caption { text: "BALANCE" }
            BoundLabel {
                node: "mainMoneyText"
                defaultColor: Theme.gold
                font.pixelSize: 22
                font.bold: true
            }
        }
    }
}
