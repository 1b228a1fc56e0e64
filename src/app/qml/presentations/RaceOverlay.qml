import QtQuick
import "../controls"

// What the race shows over either view: the running order by the core's rank slots, which
// camera is in use with the drone-view button, and the winner's picture at the finish.
Item {
    id: overlay
    readonly property string base: "horseScene/racemain/"
    readonly property var cam: core.node(base + "cam")
    readonly property var drone: core.node(base + "cineCamera")
    readonly property var shake: core.node(base + "cineCamera/camShake")
    property bool controls: true

    // Each number sits in the slot of its horse's rank: the slots run along z.
    Rectangle {
        x: 16
        y: 16
        width: 64
        height: 10 * 34 + 12
        radius: 10
        color: "#cc0d1117"
        Repeater {
            model: core.node(overlay.base + "textNums").rowCount
            delegate: Text {
                required property int index
                readonly property var label: core.node(overlay.base + "textNums/" + index)
                objectName: "raceNumber-" + index
                x: 0
                width: 64
                y: 6 + (label.posZ + 4.5) * 34
                horizontalAlignment: Text.AlignHCenter
                text: label.text
                visible: label.visibleInTree
                color: Theme.text
                font.family: Theme.mono
                font.pixelSize: 24
                font.bold: true
            }
        }
    }

    Row {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 12
        Text {
            anchors.verticalCenter: parent.verticalCenter
            // The drone flies while its animator plays; the main camera is the trackside one.
            text: overlay.drone.visibleInTree && overlay.shake.state === "droneview" ? "Drone view"
                  : overlay.cam.usable ? "Trackside" : ""
            color: Theme.text
            font.family: Theme.family
            font.pixelSize: Theme.body
        }
        BoundButton {
            visible: overlay.controls
            node: overlay.base + "disableCineCam"
            caption: "Camera (C)"
        }
    }

    BoundPanel {
        node: overlay.base + "finalObj"
        anchors.centerIn: parent
        width: 260
        height: 340
        Rectangle { anchors.fill: parent; radius: 18; color: "#e60d1117"; border.color: Theme.gold; border.width: 3 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 14
            text: "WINNER"
            color: Theme.gold
            font.family: Theme.family
            font.pixelSize: 30
            font.bold: true
        }
        BoundImage {
            node: overlay.base + "finalObj/finalImage"
            x: 40
            y: 60
            width: 180
            height: 260
        }
    }
}
