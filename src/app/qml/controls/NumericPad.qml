import QtQuick

// An on-screen number pad that types into a text-input node, for touch screens without a
// keyboard. The digits go to the core exactly as a keyboard's would.
Grid {
    id: pad
    property string node
    readonly property var n: core.node(node)
    columns: 6
    spacing: 8

    function press(key) {
        if (!n.usable) return
        if (key === "\u232b") {
            core.type(node, n.text.slice(0, -1))
            return
        }
        if (n.charLimit > 0 && n.text.length >= n.charLimit) return
        core.type(node, n.text + key)
    }

    Repeater {
        model: ["1", "2", "3", "4", "5", "\u232b", "6", "7", "8", "9", "0"]
        delegate: Rectangle {
            required property string modelData
            width: Theme.touch; height: Theme.touch
            radius: Theme.radius
            color: keyArea.pressed ? Theme.border : Theme.surfaceRaised
            Text {
                anchors.centerIn: parent
                text: parent.modelData
                color: Theme.text
                font.family: Theme.family
                font.pixelSize: Theme.large
            }
            MouseArea {
                id: keyArea
                anchors.fill: parent
                onClicked: pad.press(parent.modelData)
            }
        }
    }
}
