import QtQuick

// A check box bound to a toggle node; flipping it tells the core the new state. However small
// the box is drawn, the whole control, caption included, takes a fingertip.
Item {
    id: check
    property string node
    property string caption
    property int size: 30
    property int fontSize: Theme.small
    readonly property var n: core.node(node)

    implicitWidth: Math.max(Theme.minTouch, box.width + (label.text !== "" ? label.implicitWidth + 8 : 0))
    implicitHeight: Math.max(Theme.minTouch, size)
    visible: n.visibleInTree
    opacity: n.usable ? 1 : 0.4
    activeFocusOnTab: n.usable
    Accessible.role: Accessible.CheckBox
    Accessible.name: label.text
    Accessible.checked: n.on

    function flip() { if (n.usable) core.setToggle(node, !n.on) }
    Keys.onSpacePressed: flip()
    Keys.onReturnPressed: flip()

    Rectangle {
        id: box
        width: check.size
        height: check.size
        anchors.verticalCenter: parent.verticalCenter
        radius: 6
        color: check.n.on ? Theme.accent : Theme.field
        border.width: check.activeFocus ? 3 : 1
        border.color: check.activeFocus ? Theme.focus : check.n.on ? "#79b0ff" : Theme.border
        Text {
            anchors.centerIn: parent
            visible: check.n.on
            text: "\u2714"
            color: "#ffffff"
            font.family: Theme.family
            font.pixelSize: check.size * 0.6
        }
    }
    Text {
        id: label
        x: box.width + 8
        anchors.verticalCenter: parent.verticalCenter
        text: check.caption
        color: Theme.text
        font.family: Theme.family
        font.pixelSize: check.fontSize
    }
    MouseArea {
        anchors.fill: parent
        enabled: check.n.usable
        cursorShape: Qt.PointingHandCursor
        onClicked: check.flip()
    }
}
