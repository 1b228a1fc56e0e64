import QtQuick

// One row per set: its marker and view button, its toggle, the button that bets on it alone, its
// multiplier, its row total and its last result; the all-sets, half and series toggles below.
Item {
    id: strip
    // The names of the set-view buttons, by set index.
    property var setNames: []
    readonly property int count: setNames.length
    readonly property int footer: 86
    readonly property real rowHeight: Math.min(54, (height - 30 - footer) / Math.max(1, count))

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.surface
        border.color: Theme.border
    }

    Row {
        x: 10
        y: 8
        spacing: 0
        Caption { width: 64; text: "SET" }
        Caption { width: 40; text: "ON" }
        Caption { width: 58; text: "ONLY" }
        Caption { width: 42; text: "\u00d7" }
        Caption { width: 62; text: "TOTAL" }
        Caption { text: "LAST" }
    }

    BoundPanel {
        id: sets
        node: "setsObj"
        y: 30
        width: parent.width
        height: parent.height - 30
        // Each column is the core's group of that control, one row per set.
        component SetColumn: BoundPanel {
            id: column
            default property alias cell: repeater.delegate
            height: strip.count * strip.rowHeight
            Repeater { id: repeater; model: strip.count }
        }
        readonly property real control: Math.min(strip.rowHeight - 4, 40)

        SetColumn {
            node: "colorSets"
            x: 10
            width: 8
            BoundImage {
                required property int index
                node: "colorSets/" + index
                y: index * strip.rowHeight + (strip.rowHeight - height) / 2
                width: 8
                height: sets.control
            }
        }
        SetColumn {
            node: "setsObj/setsView"
            x: 22
            width: 46
            BoundButton {
                required property int index
                node: "setsObj/setsView/" + strip.setNames[index]
                caption: strip.setNames[index]
                fontSize: 15
                y: index * strip.rowHeight + (strip.rowHeight - height) / 2
                implicitWidth: 46
                implicitHeight: sets.control
            }
        }
        SetColumn {
            node: "setsObj/sets"
            x: 74
            width: 32
            BoundCheck {
                required property int index
                node: "setsObj/sets/" + index
                size: Math.min(sets.control, 30)
                y: index * strip.rowHeight + (strip.rowHeight - height) / 2
            }
        }
        SetColumn {
            node: "setsObj/setsClear"
            x: 114
            width: 52
            BoundButton {
                required property int index
                node: "setsObj/setsClear/" + index
                caption: "Only"
                fontSize: 13
                y: index * strip.rowHeight + (strip.rowHeight - height) / 2
                implicitWidth: 52
                implicitHeight: sets.control
            }
        }
        SetColumn {
            node: "multiplyTexts"
            x: 172
            width: 40
            BoundLabel {
                required property int index
                node: "multiplyTexts/" + index
                y: index * strip.rowHeight
                width: 40
                height: strip.rowHeight
                defaultColor: Theme.textMuted
                font.pixelSize: 14
            }
        }
        SetColumn {
            node: "rowTexts"
            x: 214
            width: 60
            BoundLabel {
                required property int index
                node: "rowTexts/" + index
                y: index * strip.rowHeight
                width: 60
                height: strip.rowHeight
                defaultColor: Theme.gold
                font.pixelSize: 16
                font.bold: true
            }
        }
        SetColumn {
            node: "resultText"
            x: 276
            width: strip.width - 286
            BoundLabel {
                required property int index
                node: "resultText/" + index
                y: index * strip.rowHeight
                width: strip.width - 286
                height: strip.rowHeight
                font.family: Theme.mono
                font.pixelSize: 15
                font.bold: true
            }
        }

        Flow {
            x: 10
            y: strip.count * strip.rowHeight + 6
            width: parent.width - 20
            spacing: 10
            BoundCheck { node: "setsObj/allSets"; caption: "All sets"; size: 28 }
            BoundCheck { node: "setsObj/half"; caption: "1st half"; size: 28 }
            BoundCheck { node: "setsObj/secondHalf"; caption: "2nd half"; size: 28 }
        }
    }

    Row {
        x: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        spacing: 14
        BoundPanel {
            node: "series"
            width: seriesCheck.width
            height: seriesCheck.height
            BoundCheck { id: seriesCheck; node: "series/0"; caption: "Series"; size: 26; fontSize: 14 }
        }
        BoundCheck { node: "allSeries"; caption: "All series"; size: 26; fontSize: 14 }
    }
}
