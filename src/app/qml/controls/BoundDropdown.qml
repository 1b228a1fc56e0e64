import QtQuick
import QtQuick.Controls.Basic

// A drop-down bound to a node's options and chosen index; a choice goes to the core.
ComboBox {
    id: box
    property string node
    readonly property var n: core.node(node)

    implicitHeight: Theme.touch
    implicitWidth: 320
    visible: n.visibleInTree
    enabled: n.usable
    model: n.options
    currentIndex: n.index
    font.family: Theme.family
    font.pixelSize: Theme.body
    onActivated: (index) => core.choose(node, index)

    contentItem: Text {
        leftPadding: 18
        text: box.displayText
        color: Theme.text
        font: box.font
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: Theme.radius
        color: Theme.field
        border.width: box.activeFocus ? 2 : 1
        border.color: box.activeFocus ? Theme.accent : Theme.border
    }
}
