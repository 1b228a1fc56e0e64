import QtQuick
import "../controls"

// The bar across the bottom: reports, the account panel, results, reprints, deleting the last ticket and leaving,
// with the printer's state beside Exit.
Rectangle {
    height: 72
    color: Theme.surface
    Rectangle { width: parent.width; height: 1; color: Theme.border }
    Row {
        x: 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        BoundButton { node: "reportScene"; caption: "Reports"; fontSize: 17; implicitWidth: 130; implicitHeight: 50 }
        BoundButton { node: "accountPanel"; caption: "Account"; fontSize: 17; implicitWidth: 130; implicitHeight: 50 }
        BoundButton { node: "openResults"; caption: "Results"; fontSize: 17; implicitWidth: 130; implicitHeight: 50 }
        BoundButton { node: "Reprint"; caption: "Reprint"; fontSize: 17; implicitWidth: 130; implicitHeight: 50 }
        BoundButton { node: "deleteticket"; caption: "Delete last ticket"; fontSize: 17; implicitWidth: 200; implicitHeight: 50 }
    }
    StatusLines {
        textWidth: 200
        anchors.right: exit.left
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
    }
    BoundButton {
        id: exit
        node: "exit"
        caption: "Exit"
        variant: "ghost"
        fontSize: 17
        implicitWidth: 150
        implicitHeight: 50
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
    }
}
