import QtQuick

// The bar across the top of the signed-in pages: the mark, the page title and whatever the
// page puts on the right.
Rectangle {
    id: bar
    property string title
    default property alias trailing: right.data
    height: 88
    color: Theme.surface

    Row {
        anchors.left: parent.left
        anchors.leftMargin: Theme.margin
        anchors.verticalCenter: parent.verticalCenter
        spacing: 16
        BrandMark { size: 48; anchors.verticalCenter: parent.verticalCenter }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            Text {
                text: "DrawDesk"
                color: Theme.text
                font.family: Theme.family
                font.pixelSize: Theme.large
                font.bold: true
            }
            Text {
                text: bar.title
                color: Theme.textMuted
                font.family: Theme.family
                font.pixelSize: Theme.small
            }
        }
    }
    Row {
        id: right
        anchors.right: parent.right
        anchors.rightMargin: Theme.margin
        anchors.verticalCenter: parent.verticalCenter
        spacing: 40
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.border
    }
}
