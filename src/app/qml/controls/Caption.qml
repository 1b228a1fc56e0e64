import QtQuick

// The small capitals over a figure or a group of controls.
Text {
    // Captions may stay smaller than the page's other texts.
    readonly property bool isCaption: true
    color: Theme.textMuted
    font.family: Theme.family
    font.pixelSize: 13
    font.letterSpacing: 1.2
    font.bold: true
}
