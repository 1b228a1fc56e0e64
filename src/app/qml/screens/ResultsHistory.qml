import QtQuick
import "../controls"

// The results history: the published results of one day, a draw at a time on a board of the
// twenty sets (choose the draw time), or one result position across every draw of the day.
// Drawn on a 1280 x 800 canvas scaled to the screen.
Item {
    id: page
    objectName: "ResultsHistory"

    Rectangle { anchors.fill: parent; color: Theme.background }

    Item {
        anchors.fill: parent
        BoundSafeArea { id: safeArea }

        Item {
            id: canvas
            width: 1280
            height: 800
            x: safeArea.x + (safeArea.width - width * scale) / 2
            y: safeArea.y + (safeArea.height - height * scale) / 2
            transformOrigin: Item.TopLeft
            scale: Math.min(safeArea.width / width, safeArea.height / height)

            TopBar {
                width: parent.width
                title: "Results history"
                BoundButton { node: "currentPanel"; caption: "Sign in again"; variant: "ghost"; implicitWidth: 220; implicitHeight: 56 }
                BoundButton { node: "exitResults"; caption: "Quit"; variant: "danger"; implicitWidth: 150; implicitHeight: 56 }
            }

            Row {
                x: 32
                y: 108
                spacing: 10
                Text { text: "Day"; height: 56; verticalAlignment: Text.AlignVCenter; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.body }
                BoundDropdown { node: "day"; implicitWidth: 100; implicitHeight: 56 }
                BoundDropdown { node: "month"; implicitWidth: 100; implicitHeight: 56 }
                BoundDropdown { node: "year"; implicitWidth: 100; implicitHeight: 56 }
                BoundButton { node: "viewButton"; caption: "Show day"; variant: "primary"; implicitWidth: 170; implicitHeight: 56 }
                Item { width: 30; height: 1 }
                Text { text: "Draw"; height: 56; verticalAlignment: Text.AlignVCenter; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.body }
                BoundDropdown { node: "timeSelect"; implicitWidth: 190; implicitHeight: 56 }
                Column {
                    Text { text: "First draw"; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.small }
                    BoundLabel { node: "currentTime"; width: 140; height: 34; font.bold: true; elide: Text.ElideNone }
                }
            }

            // The board: one label per set, each showing that set's result piece.
            BoundPanel {
                node: "mainPanel"
                x: 32
                y: 184
                width: 1216
                height: 440
                Rectangle { anchors.fill: parent; radius: 16; color: Theme.surface; border.color: Theme.border }
                BoundPanel {
                node: "mainPanel/resultsText"
                anchors.fill: parent
                Grid {
                    x: 20
                    y: 20
                    columns: 5
                    rowSpacing: 14
                    columnSpacing: 14
                    Repeater {
                        model: 20
                        delegate: Rectangle {
                            required property int index
                            width: 223
                            height: 88
                            radius: Theme.radius
                            color: Theme.field
                            border.color: Theme.border
                            BoundLabel {
                                node: "mainPanel/resultsText/" + index
                                anchors.centerIn: parent
                                width: parent.width - 16
                                horizontalAlignment: Text.AlignHCenter
                                font.family: Theme.mono
                                font.pixelSize: Theme.large
                                font.bold: true
                                color: Theme.gold
                                elide: Text.ElideNone
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 16
                            }
                        }
                    }
                }
                }
            }

            // One position across the day's draws: the draw's time, then its pieces.
            BoundPanel {
                id: indi
                node: "indiPanel"
                x: 32
                y: 184
                width: 1216
                height: 440
                readonly property var rows: core.node("indiPanel/indiParent")
                Rectangle { anchors.fill: parent; radius: 16; color: Theme.surface; border.color: Theme.border }
                BoundPanel {
                    node: "indiPanel/indiParent"
                    anchors.fill: parent
                    anchors.margins: 12
                    Flickable {
                        anchors.fill: parent
                        contentHeight: positionRows.height
                        clip: true
                        Column {
                            id: positionRows
                            width: parent.width
                            spacing: 4
                            Repeater {
                                model: indi.rows.rowCount
                                delegate: Row {
                                    id: positionRow
                                    required property int index
                                    height: 48
                                    Repeater {
                                        model: 11
                                        delegate: BoundLabel {
                                            required property int index
                                            node: "indiPanel/indiParent/" + positionRow.index + "/nums/" + index
                                            width: index === 0 ? 150 : 104
                                            height: 48
                                            font.family: Theme.mono
                                            elide: Text.ElideNone
                                            fontSizeMode: Text.HorizontalFit
                                            minimumPixelSize: 16
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            BoundPanel {
                node: "positions"
                x: 32
                y: 644
                width: 1216
                height: 56
            Row {
                spacing: 10
                Text { text: "Position"; height: 56; verticalAlignment: Text.AlignVCenter; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.body }
                Repeater {
                    model: 10
                    delegate: BoundButton {
                        required property int index
                        node: "positions/" + index
                        caption: String(index)
                        implicitWidth: 96
                        implicitHeight: 56
                    }
                }
            }
            }
        }
    }
}
