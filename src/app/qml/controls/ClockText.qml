import QtQuick

// The time left to bet (`timetext`). While the clock stands still it reads as dashes, never as
// an empty box or a time that is not running: before it has counted (a screen that opens on
// winnings waiting stops its clock before its first tick), and while the page says it is
// stopped (`stopped`, the lottery's winnings waiting to be taken).
BoundLabel {
    property bool stopped: false
    readonly property bool counting: !stopped && n.text !== ""
    objectName: "clockText"
    node: "timetext"
    text: counting ? n.text : "--:--"
    defaultColor: counting ? Theme.text : Theme.textMuted
    font.family: Theme.mono
    font.bold: true
}
