import QtQuick

// The printer's state and, while the terminal's clock is off, the clock warning, for a game
// page's bottom bar: the top bar has no room left beside the game switches.
Row {
    property int textWidth: 240
    spacing: 10
    Caption { text: "PRINTER"; anchors.verticalCenter: parent.verticalCenter }
    Column {
        anchors.verticalCenter: parent.verticalCenter
        BoundLabel { node: "printerState"; font.pixelSize: 16; width: textWidth; wrapMode: Text.WordWrap; maximumLineCount: 2 }
        BoundLabel { node: "clockWarning"; font.pixelSize: 16; defaultColor: Theme.gold }
    }
}
