import QtQuick
import QtQuick3D
import "../controls"

// The race in 3D, every position and camera taken from the core's race each frame: the
// track with its rails and checkpoint posts, the gate, the drone trigger's mast and the
// finish, and ten horses of boxes and cylinders in their silks with their numbers. The main
// camera follows the core's anchors; the drone camera circles over the field while it flies.
View3D {
    id: view
    objectName: "raceView3D"
    property var silks: []
    readonly property string base: "horseScene/racemain/"
    readonly property var cam: core.node(base + "cam")
    readonly property var drone: core.node(base + "cineCamera")
    readonly property var rig: core.node(base + "one")
    readonly property var finish: core.node(base + "Finish")
    readonly property real trackStart: 40
    readonly property real trackEnd: finish.posX + 40

    environment: SceneEnvironment {
        clearColor: "#87b5e0"
        backgroundMode: SceneEnvironment.Color
        antialiasingMode: SceneEnvironment.MSAA
    }
    camera: drone.visibleInTree ? droneCamera : mainCamera

    PerspectiveCamera {
        id: mainCamera
        position: Qt.vector3d(view.cam.posX, view.cam.posY, view.cam.posZ)
        eulerRotation: Qt.vector3d(view.cam.rotationX, view.cam.rotationY, 0)
        fieldOfView: 50
        clipNear: 0.5
        clipFar: 600
    }
    // Over the field, swinging round it while the drone flies: its own animation, started by
    // the core; it always looks at the rig, which runs with the field.
    PerspectiveCamera {
        id: droneCamera
        property real turn: 0
        readonly property vector3d target: Qt.vector3d(view.rig.posX + 2, 0, 0)
        readonly property vector3d from: Qt.vector3d(target.x + 16 * Math.sin(turn), 14,
                                                     -20 * Math.cos(turn))
        position: from
        eulerRotation: Qt.vector3d(
            Math.atan2(target.y - from.y, Math.hypot(target.x - from.x, target.z - from.z)) * 180 / Math.PI,
            Math.atan2(-(target.x - from.x), -(target.z - from.z)) * 180 / Math.PI, 0)
        fieldOfView: 50
        clipNear: 1
        clipFar: 600
        NumberAnimation on turn {
            running: view.drone.visibleInTree
            from: -0.7
            to: 0.7
            duration: 6000
            loops: Animation.Infinite
        }
    }

    DirectionalLight { eulerRotation: Qt.vector3d(-50, -30, 0); brightness: 1.2 }
    DirectionalLight { eulerRotation: Qt.vector3d(-20, 150, 0); brightness: 0.35 }

    component Box: Model {
        property color colour: "#ffffff"
        source: "#Cube"
        materials: PrincipledMaterial { baseColor: colour; roughness: 0.8 }
    }

    // Grass, the track and its rails (the #Cube is 100 units a side).
    Box {
        position: Qt.vector3d((view.trackStart + view.trackEnd) / 2, -0.6, 0)
        scale: Qt.vector3d((view.trackEnd - view.trackStart + 200) / 100, 0.01, 1.2)
        colour: "#3f8f3a"
    }
    Box {
        position: Qt.vector3d((view.trackStart + view.trackEnd) / 2, -0.5, 0)
        scale: Qt.vector3d((view.trackEnd - view.trackStart) / 100, 0.01, 0.12)
        colour: "#a1805f"
    }
    Repeater3D {
        model: [-6.2, 6.2]
        delegate: Box {
            required property real modelData
            position: Qt.vector3d((view.trackStart + view.trackEnd) / 2, 0.6, modelData)
            scale: Qt.vector3d((view.trackEnd - view.trackStart) / 100, 0.008, 0.004)
            colour: "#f5f5f5"
        }
    }
    Repeater3D {
        model: core.node(view.base + "midRace").rowCount
        delegate: Box {
            required property int index
            readonly property var point: core.node(view.base + "midRace/" + index)
            position: Qt.vector3d(point.posX, 0.6, 6.4)
            scale: Qt.vector3d(0.006, 0.024, 0.006)
            colour: index % 2 ? "#ffffff" : "#e53935"
        }
    }
    Box {
        readonly property var mark: core.node(view.base + "MainCamera")
        visible: mark.visibleInTree
        position: Qt.vector3d(mark.posX, 2, -6.6)
        scale: Qt.vector3d(0.01, 0.05, 0.01)
        colour: "#79c0ff"
    }
    Node {
        position: Qt.vector3d(view.finish.posX, 0, 0)
        Box { position: Qt.vector3d(0, 1.8, -6.5); scale: Qt.vector3d(0.02, 0.05, 0.02); colour: "#ffffff" }
        Box { position: Qt.vector3d(0, 1.8, 6.5); scale: Qt.vector3d(0.02, 0.05, 0.02); colour: "#ffffff" }
        Box { position: Qt.vector3d(0, 4.2, 0); scale: Qt.vector3d(0.02, 0.01, 0.13); colour: "#e53935" }
        Box { position: Qt.vector3d(0, -0.48, 0); scale: Qt.vector3d(0.02, 0.001, 0.12); colour: "#ffffff" }
    }
    // The gate: a bar per lane, closed across it or swung open along the track.
    Repeater3D {
        model: 10
        delegate: Node {
            required property int index
            position: Qt.vector3d(60.6, 0, -4.5 + index)
            Box {
                visible: core.node(view.base + "closedDoors").visibleInTree
                position: Qt.vector3d(0, 0.8, 0)
                scale: Qt.vector3d(0.05, 0.016, 0.009)
                colour: "#eceff1"
            }
            Box {
                visible: core.node(view.base + "OpenDoors").visibleInTree
                position: Qt.vector3d(0.45, 0.8, 0.45)
                scale: Qt.vector3d(0.009, 0.016, 0.05)
                colour: "#eceff1"
            }
        }
    }

    // The horses: a body, neck, head and four legs that swing with the running animation's
    // speed, and the rider in the horse's silks.
    Repeater3D {
        model: core.node(view.base + "horses").rowCount
        delegate: Node {
            id: horse
            required property int index
            readonly property var n: core.node(view.base + "horses/" + index)
            readonly property color silk: view.silks[index] ?? "#8d6e63"
            property real stride: 0
            position: Qt.vector3d(n.posX, 0, n.posZ)
            NumberAnimation on stride {
                running: horse.n.speed > 0
                from: 0
                to: 2 * Math.PI
                duration: 520 / Math.max(0.2, horse.n.speed)
                loops: Animation.Infinite
            }
            Box { position: Qt.vector3d(0, 1.25, 0); scale: Qt.vector3d(0.016, 0.006, 0.005); colour: "#6d4c41" }
            Box { position: Qt.vector3d(0.85, 1.65, 0); eulerRotation.z: -40; scale: Qt.vector3d(0.007, 0.0035, 0.003); colour: "#5d4037" }
            Box { position: Qt.vector3d(1.2, 1.95, 0); scale: Qt.vector3d(0.0055, 0.0028, 0.0028); colour: "#4e342e" }
            Repeater3D {
                model: 4
                delegate: Box {
                    required property int index
                    readonly property real swing: 28 * Math.sin(horse.stride + (index % 2 ? Math.PI : 0))
                    position: Qt.vector3d(index < 2 ? 0.6 : -0.6, 0.55, index % 2 ? 0.18 : -0.18)
                    eulerRotation.z: index < 2 ? swing : -swing
                    scale: Qt.vector3d(0.0018, 0.011, 0.0018)
                    colour: "#3e2723"
                }
            }
            Box { position: Qt.vector3d(0.1, 1.95, 0); scale: Qt.vector3d(0.004, 0.006, 0.0035); colour: horse.silk }
            Model {
                source: "#Sphere"
                position: Qt.vector3d(0.15, 2.45, 0)
                scale: Qt.vector3d(0.0028, 0.0028, 0.0028)
                materials: PrincipledMaterial { baseColor: horse.silk }
            }
            // The saddle cloth carries the number on both sides.
            Repeater3D {
                model: [-1, 1]
                delegate: Node {
                    required property real modelData
                    position: Qt.vector3d(-0.1, 1.3, modelData * 0.27)
                    eulerRotation.y: modelData < 0 ? 180 : 0
                    Rectangle {
                        width: 64
                        height: 44
                        x: -32
                        y: -22
                        scale: 0.012
                        color: "#ffffff"
                        Text {
                            anchors.centerIn: parent
                            text: horse.index + 1
                            color: "#0d1117"
                            font.pixelSize: 34
                            font.bold: true
                        }
                    }
                }
            }
        }
    }
}
