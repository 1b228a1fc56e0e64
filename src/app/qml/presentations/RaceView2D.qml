import QtQuick
import "../controls"

// The race seen from the side as a strip that runs with the core's camera rig: the track with
// its checkpoints, the gate, the drone trigger and the finish, and the ten horses in their
// lanes. The fallback where Qt Quick 3D does not render.
Item {
    id: strip
    objectName: "raceView2D"
    property var silks: []
    readonly property string base: "horseScene/racemain/"
    readonly property var rig: core.node(base + "one")
    // 40 units of track in view, the rig a third of the way in.
    readonly property real unit: width / 40
    function px(x) { return width / 3 + (x - rig.posX) * unit }
    function py(z) { return height / 2 + z * height / 14 }
    clip: true

    Rectangle { anchors.fill: parent; color: "#2e7d32" }
    Rectangle {
        y: strip.py(-5.5)
        width: parent.width
        height: strip.py(5.5) - y
        color: "#a1887f"
    }
    Repeater {
        model: core.node(strip.base + "midRace").rowCount
        delegate: Rectangle {
            required property int index
            readonly property var point: core.node(strip.base + "midRace/" + index)
            x: strip.px(point.posX)
            y: strip.py(-5.5)
            width: 2
            height: strip.py(5.5) - y
            color: "#66ffffff"
        }
    }
    Repeater {
        model: [{ node: "MainCamera", colour: "#79c0ff" }, { node: "Finish", colour: "#ffffff" }]
        delegate: Rectangle {
            required property var modelData
            readonly property var mark: core.node(strip.base + modelData.node)
            x: strip.px(mark.posX) - width / 2
            y: strip.py(-6)
            width: modelData.node === "Finish" ? 8 : 4
            height: strip.py(6) - y
            visible: mark.visibleInTree
            color: modelData.colour
        }
    }
    BoundPanel {
        node: strip.base + "closedDoors"
        x: strip.px(60) - 3
        y: strip.py(-5.5)
        width: 6
        height: strip.py(5.5) - y
        Rectangle { anchors.fill: parent; color: "#eceff1" }
    }
    BoundPanel {
        node: strip.base + "OpenDoors"
        x: strip.px(60) - 3
        y: strip.py(-5.5)
        width: 6
        height: strip.py(5.5) - y
        Repeater {
            model: 10
            Rectangle { required property int index; y: index * parent.height / 10; width: 16; height: 3; color: "#eceff1" }
        }
    }
    Repeater {
        model: core.node(strip.base + "horses").rowCount
        delegate: Rectangle {
            required property int index
            readonly property var horse: core.node(strip.base + "horses/" + index)
            objectName: "raceHorse-" + index
            x: strip.px(horse.posX) - width
            y: strip.py(horse.posZ) - height / 2
            width: 44
            height: 22
            radius: 11
            color: strip.silks[index] ?? "#8d6e63"
            border.color: "#0d1117"
            Text {
                anchors.centerIn: parent
                text: index + 1
                color: "#ffffff"
                font.family: Theme.mono
                font.pixelSize: 14
                font.bold: true
            }
        }
    }
}
