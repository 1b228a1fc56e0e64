import QtQuick

// A hold-to-repeat control bound to a button node: pointer down and up go to the core, which
// repeats while the control is held. It never clicks, since a click on a hold control is a
// press and a release of its own and would lay a second chip. Return or Enter hold it from the
// keyboard. What it looks like is the page's: its children draw it and take no input.
Item {
    id: hold
    property string node
    readonly property var n: core.node(node)
    readonly property bool usable: n.usable
    readonly property bool down: area.pressed || keyHeld
    // Lets a test find every hold control of a page and check its node holds.
    readonly property bool isHoldControl: true
    property bool keyHeld: false

    visible: n.visibleInTree
    opacity: usable ? 1 : 0.45
    activeFocusOnTab: usable
    Accessible.role: Accessible.Button
    Accessible.name: n.text

    function isHoldKey(key) { return key === Qt.Key_Return || key === Qt.Key_Enter }

    Keys.onPressed: (event) => {
        if (!isHoldKey(event.key)) return
        event.accepted = true
        if (event.isAutoRepeat || keyHeld || !usable) return
        keyHeld = true
        core.press(node)
    }
    Keys.onReleased: (event) => {
        if (!isHoldKey(event.key)) return
        event.accepted = true
        if (event.isAutoRepeat || !keyHeld) return
        keyHeld = false
        core.release(node)
    }
    // Losing the focus mid-hold must not leave the core repeating.
    onActiveFocusChanged: if (!activeFocus && keyHeld) {
        keyHeld = false
        core.release(node)
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: hold.usable
        cursorShape: Qt.PointingHandCursor
        onPressed: core.press(hold.node)
        onReleased: core.release(hold.node)
        onCanceled: core.release(hold.node)
    }
}
