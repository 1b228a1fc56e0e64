import QtQuick

// The printer's state, in the middle of a game page's bottom bar (the top bar has no room left
// beside the game switches). A failed print's sentence, with the spooler's reason and the
// pointer to Reprint, wraps over the lines the bar has room for, so that it is read in full. The
// states need no caption of their own ("Printer ready", "No printer").
BoundLabel {
    // The bar's height: how many lines fit in it.
    property real room: 60
    node: "printerState"
    font.pixelSize: 16
    lineHeight: 0.95
    wrapMode: Text.WordWrap
    elide: Text.ElideNone
    maximumLineCount: Math.max(1, Math.floor(room / 19))
}
