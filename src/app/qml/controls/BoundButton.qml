import QtQuick

// A button bound to a node: pointer down and up go to the core (hold-to-repeat), a release
// inside is a click; Enter or Return clicks it from the keyboard. Hidden when the node is not
// shown, dimmed and inert when it is not usable, tinted by the node's colour.
Rectangle {
    id: button
    property string node
    property string caption
    property url icon
    // "primary", "success", "secondary", "danger", "ghost" or "tile".
    property string variant: "secondary"
    property int fontSize: Theme.body
    // A plain button draws no caption of its own: its children show what it stands for.
    property bool plain: false
    readonly property var n: core.node(node)
    readonly property bool usable: n.usable
    readonly property bool down: area.pressed
    readonly property color baseColor: n.hasTint ? n.tint
                                       : variant === "primary" ? Theme.accent
                                       : variant === "success" ? Theme.success
                                       : variant === "danger" ? Theme.danger
                                       : variant === "ghost" ? "transparent"
                                       : Theme.surfaceRaised

    implicitWidth: Math.max(Theme.touch * 2, content.implicitWidth + 48)
    implicitHeight: Math.max(Theme.touch, content.implicitHeight + 24)
    visible: n.visibleInTree
    radius: Theme.radius
    color: down ? Qt.darker(baseColor, 1.25) : baseColor
    border.width: activeFocus ? 3 : (variant === "ghost" || variant === "tile" ? 1 : 0)
    border.color: activeFocus ? Theme.focus : Theme.border
    opacity: usable ? 1 : 0.4
    activeFocusOnTab: usable

    Accessible.role: Accessible.Button
    Accessible.name: text.text

    function activate() {
        if (!usable) return
        core.press(node)
        core.release(node)
        core.click(node)
    }

    Keys.onReturnPressed: activate()
    Keys.onEnterPressed: activate()

    Column {
        id: content
        visible: !button.plain
        anchors.centerIn: parent
        spacing: 10
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: button.icon.toString() !== ""
            source: button.icon
            width: Math.min(button.width - 32, 200)
            height: visible ? Math.min(button.height - 64, 120) : 0
            sourceSize: Qt.size(width, height)
            fillMode: Image.PreserveAspectFit
        }
        Text {
            id: text
            anchors.horizontalCenter: parent.horizontalCenter
            text: button.caption !== "" ? button.caption
                  : button.n.text !== "" ? button.n.text : button.node
            color: Theme.text
            font.family: Theme.family
            font.pixelSize: button.fontSize
            font.bold: button.variant === "primary" || button.variant === "success"
                       || button.variant === "tile"
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: button.usable
        cursorShape: Qt.PointingHandCursor
        onPressed: core.press(button.node)
        onReleased: core.release(button.node)
        onCanceled: core.release(button.node)
        onClicked: core.click(button.node)
    }
}
