import QtQuick

// A switch bound to a toggle node; flipping it tells the core the new state.
Item {
    id: toggle
    property string node
    property string caption
    readonly property var n: core.node(node)

    implicitWidth: row.implicitWidth
    implicitHeight: Theme.touch
    visible: n.visibleInTree
    opacity: n.usable ? 1 : 0.4
    activeFocusOnTab: n.usable
    Accessible.role: Accessible.CheckBox
    Accessible.name: label.text
    Accessible.checked: n.on

    function flip() { if (n.usable) core.setToggle(node, !n.on) }
    Keys.onSpacePressed: flip()
    Keys.onReturnPressed: flip()

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14
        Rectangle {
            width: 64; height: 36; radius: 18
            anchors.verticalCenter: parent.verticalCenter
            color: toggle.n.on ? Theme.accent : Theme.surfaceRaised
            border.width: toggle.activeFocus ? 3 : 1
            border.color: toggle.activeFocus ? Theme.focus : Theme.border
            Rectangle {
                width: 28; height: 28; radius: 14
                y: 4
                x: toggle.n.on ? parent.width - width - 4 : 4
                color: Theme.text
                Behavior on x { NumberAnimation { duration: 120 } }
            }
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: toggle.caption !== "" ? toggle.caption : toggle.n.text
            color: Theme.text
            font.family: Theme.family
            font.pixelSize: Theme.body
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: toggle.n.usable
        onClicked: toggle.flip()
    }
}
