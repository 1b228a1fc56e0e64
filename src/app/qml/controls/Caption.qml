import QtQuick

// The small capitals over a figure or a group of controls.
Text {
    color: Theme.textMuted
    font.family: Theme.family
    font.pixelSize: 13
    font.letterSpacing: 1.2
    font.bold: true
}
