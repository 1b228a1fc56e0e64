import QtQuick
import QtQuick3D
import "../controls"

// The Football Game's kick in 3D from the core's kick: the pitch with its lines, the goal with
// its net and the 80 target points, the kicker and the diving keeper as simple figures, and
// the ball. The camera follows the controller's camera animator: behind the spot before the
// kick ("camAfter"), lifted at the draw's end ("camAnim"), after the ball once it is struck
// ("camBallFollow").
View3D {
    id: view
    objectName: "kickView3D"
    readonly property var kicker: core.node("kickObj/kicker")
    readonly property var keeper: core.node("kickObj/keeper")
    readonly property var ball: core.node("kickObj/ballTr")
    readonly property var camState: core.node("camAnim")

    environment: SceneEnvironment {
        clearColor: "#0f2a1a"
        backgroundMode: SceneEnvironment.Color
        antialiasingMode: SceneEnvironment.MSAA
    }
    camera: PerspectiveCamera {
        readonly property bool follow: view.camState.state === "camBallFollow"
        readonly property bool lifted: view.camState.state === "camAnim"
        position: follow ? Qt.vector3d(view.ball.posX * 0.5, 1.7, Math.min(view.ball.posZ - 4, 5))
                         : lifted ? Qt.vector3d(0, 4.5, -3.5) : Qt.vector3d(0, 1.9, -3.2)
        eulerRotation: Qt.vector3d(lifted ? -16 : -7, 180, 0)
        fieldOfView: 42
        clipNear: 0.1
        clipFar: 200
        Behavior on position { Vector3dAnimation { duration: 400 } }
    }

    DirectionalLight { eulerRotation: Qt.vector3d(-55, 160, 0); brightness: 1.1 }
    DirectionalLight { eulerRotation: Qt.vector3d(-20, -20, 0); brightness: 0.4 }

    component Box: Model {
        property color colour: "#ffffff"
        source: "#Cube"
        materials: PrincipledMaterial { baseColor: colour; roughness: 0.85 }
    }
    component Figure: Node {
        property color shirt: "#1e88e5"
        Model {
            source: "#Cylinder"
            position: Qt.vector3d(0, 1.1, 0)
            scale: Qt.vector3d(0.0045, 0.0075, 0.0045)
            materials: PrincipledMaterial { baseColor: shirt }
        }
        Model {
            source: "#Sphere"
            position: Qt.vector3d(0, 1.68, 0)
            scale: Qt.vector3d(0.0022, 0.0022, 0.0022)
            materials: PrincipledMaterial { baseColor: "#f1c27d" }
        }
        Repeater3D {
            model: [-0.12, 0.12]
            delegate: Model {
                required property real modelData
                source: "#Cylinder"
                position: Qt.vector3d(modelData, 0.38, 0)
                scale: Qt.vector3d(0.0014, 0.0075, 0.0014)
                materials: PrincipledMaterial { baseColor: "#1b2330" }
            }
        }
    }

    Box { position: Qt.vector3d(0, -0.05, 8); scale: Qt.vector3d(0.8, 0.001, 0.6); colour: "#2e7d32" }
    // The stand behind the goal, with a row of seats in the home colours.
    Box { position: Qt.vector3d(0, 4, 24); scale: Qt.vector3d(0.8, 0.1, 0.02); colour: "#37474f" }
    Repeater3D {
        model: 6
        delegate: Box {
            required property int index
            position: Qt.vector3d(0, 0.8 + index * 1.3, 23.7)
            scale: Qt.vector3d(0.8, 0.004, 0.004)
            colour: index % 2 ? "#1e88e5" : "#e53935"
        }
    }
    Box { position: Qt.vector3d(0, -0.04, 11); scale: Qt.vector3d(0.16, 0.001, 0.001); colour: "#ffffff" }
    Box { position: Qt.vector3d(0, -0.04, 0); scale: Qt.vector3d(0.003, 0.001, 0.003); colour: "#ffffff" }

    // The goal: posts, bar and net behind the line (the trigger the ball scores in).
    Box { position: Qt.vector3d(-3.7, 1.22, 11); scale: Qt.vector3d(0.0012, 0.0244, 0.0012) }
    Box { position: Qt.vector3d(3.7, 1.22, 11); scale: Qt.vector3d(0.0012, 0.0244, 0.0012) }
    Box { position: Qt.vector3d(0, 2.44, 11); scale: Qt.vector3d(0.0752, 0.0012, 0.0012) }
    Model {
        source: "#Rectangle"
        position: Qt.vector3d(0, 1.22, 12.8)
        scale: Qt.vector3d(0.074, 0.0244, 1)
        materials: PrincipledMaterial { baseColor: "#d0e0e0e0"; alphaMode: PrincipledMaterial.Blend }
    }
    // Every result number's target point in the goal mouth.
    Repeater3D {
        model: core.node("kickObj/endPos").rowCount
        delegate: Model {
            required property int index
            readonly property var n: core.node("kickObj/endPos/" + index)
            source: "#Sphere"
            position: Qt.vector3d(n.posX, n.posY, n.posZ + 0.3)
            scale: Qt.vector3d(0.0009, 0.0009, 0.0009)
            materials: PrincipledMaterial { baseColor: "#80f2c14e"; alphaMode: PrincipledMaterial.Blend }
        }
    }

    Figure { position: Qt.vector3d(view.kicker.posX, 0, view.kicker.posZ); shirt: "#e53935" }
    Figure {
        position: Qt.vector3d(view.keeper.posX, 0, view.keeper.posZ)
        eulerRotation.z: view.keeper.rotation
        shirt: "#fdd835"
    }
    Model {
        source: "#Sphere"
        position: Qt.vector3d(view.ball.posX, view.ball.posY, view.ball.posZ)
        eulerRotation: Qt.vector3d(view.ball.rotationX, view.ball.rotationY, view.ball.rotation)
        scale: Qt.vector3d(0.0022, 0.0022, 0.0022)
        materials: PrincipledMaterial { baseColor: "#ffffff"; roughness: 0.4 }
    }
}
