import QtQuick
import "../controls"

// Sending the bet, repeating the last one, cancelling, and taking or claiming winnings.
Item {
    id: actions
    readonly property int spacing: 8
    height: 60 + spacing + 50

    Row {
        id: betRow
        spacing: actions.spacing
        Item {
            width: 306
            height: 60
            BoundButton {
                objectName: "betOk"
                node: "showList"
                caption: "Bet OK"
                variant: "primary"
                fontSize: Theme.title - 6
                anchors.fill: parent
            }
            // While the board takes no chips, Bet OK takes no touches either.
            Rectangle {
                objectName: "betOkLock"
                anchors.fill: parent
                radius: Theme.radius
                visible: core.node("touchDisable").visibleInTree
                color: "#a6080b10"
                MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
            }
        }
        BoundButton {
            node: "previousBet"
            caption: "PreBetOK"
            fontSize: 19
            implicitWidth: actions.width - 306 - actions.spacing
            implicitHeight: 60
        }
    }

    Row {
        id: actionRow
        y: betRow.height + actions.spacing
        spacing: actions.spacing
        readonly property real buttonWidth: (actions.width - 3 * spacing) / 4
        BoundButton { node: "cancelSpecificBet"; caption: "Cancel last"; fontSize: 17; implicitWidth: actionRow.buttonWidth; implicitHeight: 50 }
        BoundButton { node: "cancelBetOpti"; caption: "Cancel all"; fontSize: 17; implicitWidth: actionRow.buttonWidth; implicitHeight: 50 }
        Item {
            width: actionRow.buttonWidth
            height: 50
            // Winnings wait here: the Take button glows, pulsing while the core plays the
            // highlight.
            Rectangle {
                id: takeGlow
                readonly property var n: core.node("takeGlow")
                readonly property var anim: core.node("takeMoneyAnim")
                anchors.fill: parent
                anchors.margins: -6
                radius: Theme.radius + 5
                visible: n.visibleInTree
                color: "#40f2c14e"
                border.width: 3
                border.color: Theme.gold
                SequentialAnimation on opacity {
                    id: pulse
                    running: takeGlow.visible && takeGlow.anim.state === "takeMoneyHighlight"
                    loops: Animation.Infinite
                    onRunningChanged: if (!running) takeGlow.opacity = 1
                    NumberAnimation { from: 1; to: 0.35; duration: 520; easing.type: Easing.InOutSine }
                    NumberAnimation { from: 0.35; to: 1; duration: 520; easing.type: Easing.InOutSine }
                }
                Connections {
                    target: takeGlow.anim
                    function onPlayed() { if (pulse.running) pulse.restart() }
                }
            }
            BoundButton {
                node: "takeMoney"
                caption: "Take"
                variant: "success"
                fontSize: 18
                anchors.fill: parent
            }
        }
        BoundButton { node: "claimPointsFunc"; caption: "Claim"; fontSize: 17; implicitWidth: actionRow.buttonWidth; implicitHeight: 50 }
    }
}
