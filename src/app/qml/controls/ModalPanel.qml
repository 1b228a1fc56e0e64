import QtQuick

// A panel shown with its node over the whole canvas, eating the input around its dialog.
BoundPanel {
    id: modal
    default property alias content: dialog.data
    property string title
    property int dialogWidth: 600
    property int dialogHeight: 600
    anchors.fill: parent
    Rectangle {
        anchors.fill: parent
        color: "#b3080b10"
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
    }
    Rectangle {
        id: dialog
        anchors.centerIn: parent
        width: modal.dialogWidth
        height: modal.dialogHeight
        radius: 16
        color: Theme.surface
        border.color: Theme.border
        Text {
            x: 28
            y: 22
            text: modal.title
            color: Theme.text
            font.family: Theme.family
            font.pixelSize: Theme.large
            font.bold: true
        }
    }
}
