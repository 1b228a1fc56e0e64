import QtQuick

// "Terminal clock is N min off" beside the draw clock it casts doubt on, while the device's
// clock and the server's disagree.
BoundLabel {
    node: "clockWarning"
    defaultColor: Theme.gold
    font.pixelSize: 16
    font.bold: true
    wrapMode: Text.WordWrap
    elide: Text.ElideNone
    maximumLineCount: 3
}
