import QtQuick
import "../controls"

// The bar across the bottom: reports, the account panel, results, reprints, deleting the last ticket and leaving,
// with the printer's state in the room between them.
Rectangle {
    height: 72
    color: Theme.surface
    Rectangle { width: parent.width; height: 1; color: Theme.border }
    Row {
        id: records
        x: 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        BoundButton { node: "reportScene"; caption: "Reports"; fontSize: 17; implicitWidth: 116; implicitHeight: 50 }
        BoundButton { node: "accountPanel"; caption: "Account"; fontSize: 17; implicitWidth: 116; implicitHeight: 50 }
        BoundButton { node: "openResults"; caption: "Results"; fontSize: 17; implicitWidth: 116; implicitHeight: 50 }
        BoundButton { node: "Reprint"; caption: "Reprint"; fontSize: 17; implicitWidth: 116; implicitHeight: 50 }
        BoundButton { node: "deleteticket"; caption: "Delete last ticket"; fontSize: 17; implicitWidth: 184; implicitHeight: 50 }
    }
    PrinterLine {
        room: parent.height
        anchors.left: records.right
        anchors.leftMargin: 16
        anchors.right: exit.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }
    BoundButton {
        id: exit
        node: "exit"
        caption: "Exit"
        variant: "ghost"
        fontSize: 17
        implicitWidth: 116
        implicitHeight: 50
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
    }
}
