import QtQuick

// The kick that shows a Hockey result, seen from above: the pitch and goal, the kicker, the
// keeper and the ball where the core puts them each frame (x across, z towards the goal, the
// ball's height y as its size), and the result in large type once the ball is in. The ball
// spins in the net while the core plays "spin" and, when its spin ends, reports that to the
// core, which gives it its resting angle.
Item {
    id: view
    objectName: "kickView"
    // The node of the shot's setting: the Hockey screen shows it at the kick, the Football
    // Game's pitch is always there.
    property string setting: "kickObj/hitScene"
    // The spin's end goes to the core from the retailer's view only: a second view of the same
    // kick (the customer display) would end the spin at its own moment.
    property bool reportsSpinEnd: true

    // The part of the pitch in view, in the kick's units.
    readonly property real spanX: 12
    readonly property real nearZ: -4
    readonly property real farZ: 14
    readonly property real unit: Math.min(width / spanX, height / (farZ - nearZ))
    readonly property var kicker: core.node("kickObj/kicker")
    readonly property var keeper: core.node("kickObj/keeper")
    readonly property var ball: core.node("kickObj/ballTr")
    readonly property var kick: core.node("kickObj/anim")
    readonly property var dive: core.node("kickObj/animTwo")
    readonly property var spin: core.node("kickObj/sphereSpin")
    readonly property var spinEnd: core.node("kickObj/animStop")

    function px(x) { return width / 2 + x * unit }
    function py(z) { return height - (z - nearZ) * unit }

    readonly property var scene: core.node("kickObj")
    visible: scene.visibleInTree
    clip: true

    Rectangle { anchors.fill: parent; color: "#123d22"; radius: 14 }

    BoundPanel {
        node: view.setting
        anchors.fill: parent
        // Mown stripes, the penalty box and the spot.
        Repeater {
            model: 9
            delegate: Rectangle {
                required property int index
                x: 0
                y: view.py(view.nearZ + index * 2 + 2)
                width: view.width
                height: 2 * view.unit
                color: index % 2 ? "#16472a" : "#1a5231"
            }
        }
        Rectangle {
            x: view.px(-8.25); y: view.py(11)
            width: 16.5 * view.unit; height: 16.5 * view.unit
            color: "transparent"; border.color: "#d8efe0"; border.width: 2
        }
        Rectangle {
            x: view.px(-3.66) - view.unit * 1.83; y: view.py(11)
            width: 11 * view.unit; height: 5.5 * view.unit
            color: "transparent"; border.color: "#d8efe0"; border.width: 2
        }
        Rectangle {
            x: view.px(0) - 4; y: view.py(0) - 4
            width: 8; height: 8; radius: 4; color: "#ffffff"
        }
        // The goal line and the net behind it.
        Rectangle {
            x: 0; y: view.py(11) - 1
            width: view.width; height: 3; color: "#d8efe0"
        }
        Rectangle {
            x: view.px(-3.66); y: view.py(13)
            width: 7.32 * view.unit; height: 2 * view.unit
            color: "#33ffffff"; border.color: "#ffffff"; border.width: 3
        }
    }

    // The target points on the goal line, one per result number.
    BoundPanel {
        node: "kickObj/endPos"
        anchors.fill: parent
    Repeater {
        model: 80
        delegate: Rectangle {
            required property int index
            readonly property var n: core.node("kickObj/endPos/" + index)
            visible: n.visibleInTree
            x: view.px(n.posX) - 1.5
            y: view.py(n.posZ) - 1.5
            width: 3; height: 3; radius: 1.5
            color: "#66ffffff"
        }
    }
    }

    Item {
        objectName: "kickKeeper"
        visible: view.keeper.visibleInTree
        x: view.px(view.keeper.posX) - width / 2
        y: view.py(view.keeper.posZ) - height / 2
        width: 1.6 * view.unit
        height: 0.6 * view.unit
        rotation: view.keeper.rotation
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: view.dive.state === "saveLeft" || view.dive.state === "saveRight" ? "#ffb020" : "#f5a524"
            border.color: "#1a1200"; border.width: 2
        }
        Rectangle {
            anchors.centerIn: parent
            width: parent.height; height: parent.height; radius: width / 2
            color: "#ffe0b3"; border.color: "#1a1200"
        }
    }

    Item {
        objectName: "kickKicker"
        visible: view.kicker.visibleInTree
        x: view.px(view.kicker.posX) - width / 2
        y: view.py(view.kicker.posZ) - height / 2
        width: 1.2 * view.unit
        height: 0.55 * view.unit
        rotation: view.kicker.rotation
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "#2f81f7"; border.color: "#0a1a33"; border.width: 2
        }
        // The striking leg swings out while the kick plays.
        Rectangle {
            x: parent.width * 0.55
            y: -height * 0.8
            width: parent.height * 0.35
            height: parent.height * (view.kick.state === "kick" ? 1.4 : 0.8)
            radius: width / 2
            color: "#0a1a33"
        }
        Rectangle {
            anchors.centerIn: parent
            width: parent.height; height: parent.height; radius: width / 2
            color: "#ffe0b3"; border.color: "#0a1a33"
        }
    }

    Item {
        objectName: "kickBall"
        visible: view.ball.visibleInTree
        // Larger than life, so that it reads at a glance; it grows as it rises.
        readonly property real size: Math.max(18, 0.5 * view.unit) * (1 + view.ball.posY * 0.35)
        x: view.px(view.ball.posX) - size / 2
        y: view.py(view.ball.posZ) - size / 2
        // Over the result: the ball stays in sight on its way in and at rest in the net.
        z: 1
        width: size
        height: size
        // Its shadow stays on the ground while it rises.
        Rectangle {
            x: view.ball.posY * 0.15 * view.unit
            y: view.ball.posY * 0.3 * view.unit
            width: parent.width; height: parent.height; radius: width / 2
            color: "#55000000"
        }
        Rectangle {
            id: ballFace
            objectName: "kickBallFace"
            property real spinAngle: 0
            anchors.fill: parent
            radius: width / 2
            color: "#ffffff"
            border.color: "#202020"; border.width: 1
            rotation: spinning.running ? spinAngle : view.ball.rotation
            // Off-centre patches, so that the turn shows.
            Repeater {
                model: 3
                delegate: Rectangle {
                    required property int index
                    readonly property real angle: index * 2 * Math.PI / 3
                    width: ballFace.width * 0.3; height: width; radius: width / 2
                    x: ballFace.width / 2 + Math.cos(angle) * ballFace.width * 0.28 - width / 2
                    y: ballFace.height / 2 + Math.sin(angle) * ballFace.height * 0.28 - height / 2
                    color: "#202020"
                }
            }
            Rectangle {
                anchors.centerIn: parent
                width: parent.width * 0.22; height: width; radius: width / 2
                color: "#202020"
            }
        }
    }

    // The ball's spin in the net, told by the core; its end is the core's to handle.
    NumberAnimation {
        id: spinning
        target: ballFace
        property: "spinAngle"
        from: 0
        to: 720
        duration: 900
        easing.type: Easing.OutCubic
        onFinished: if (view.reportsSpinEnd) core.submit(view.spinEnd.path)
    }
    function followSpin() {
        if (spin.state === "spin") spinning.restart()
        else spinning.stop()
    }
    Connections {
        target: view.spin
        function onStateChanged() { view.followSpin() }
    }
    Component.onCompleted: followSpin()

    BoundLabel {
        node: "kickObj/resultBig"
        anchors.horizontalCenter: parent.horizontalCenter
        y: view.py(8) - height / 2
        height: 140
        defaultColor: Theme.gold
        font.pixelSize: 120
        font.bold: true
        style: Text.Outline
        styleColor: "#000000"
    }
}
