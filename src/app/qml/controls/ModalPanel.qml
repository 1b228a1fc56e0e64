import QtQuick

// A panel shown with its node, eating the input around its dialog. Given an `area`, the dialog
// docks there without dimming the page, so a game page keeps its board, draw clock and balance
// in sight; without one it is centred over the dimmed page.
BoundPanel {
    id: modal
    default property alias content: dialog.data
    property string title
    property int dialogWidth: 600
    property int dialogHeight: 600
    property rect area
    readonly property bool docked: area.width > 0
    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: modal.docked ? "transparent" : "#b3080b10"
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
    }
    Rectangle {
        id: dialog
        x: modal.docked ? modal.area.x : (parent.width - width) / 2
        y: modal.docked ? modal.area.y : (parent.height - height) / 2
        width: modal.docked ? modal.area.width : modal.dialogWidth
        height: modal.docked ? modal.area.height : modal.dialogHeight
        radius: 16
        color: Theme.surface
        border.width: modal.docked ? 2 : 1
        border.color: modal.docked ? Theme.accent : Theme.border
        Text {
            x: 24
            y: 16
            text: modal.title
            color: Theme.text
            font.family: Theme.family
            font.pixelSize: Theme.large
            font.bold: true
        }
    }
}
