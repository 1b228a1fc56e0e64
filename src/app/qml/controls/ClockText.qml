import QtQuick

// The time left to bet (`timetext`). A clock that has not counted yet (a screen that opens on
// winnings waiting to be taken stops its clock before its first tick) reads as dashes, never as
// an empty box; once it has counted, a stopped clock keeps its last time.
BoundLabel {
    objectName: "clockText"
    readonly property bool counted: n.text !== ""
    node: "timetext"
    text: counted ? n.text : "--:--"
    defaultColor: counted ? Theme.text : Theme.textMuted
    font.family: Theme.mono
    font.bold: true
}
