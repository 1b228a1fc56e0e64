import QtQuick
import QtQuick.Controls.Basic

// A drop-down bound to a node's options and chosen index; a choice goes to the core.
ComboBox {
    id: box
    property string node
    // A narrow box keeps its room for the value.
    property bool compact: false
    readonly property var n: core.node(node)

    implicitHeight: Theme.touch
    implicitWidth: 320
    visible: n.visibleInTree
    enabled: n.usable
    model: n.options
    currentIndex: n.index
    // A new list of options puts the box back on its first; the core's choice stands.
    function showCoreChoice() { if (currentIndex !== n.index) currentIndex = Qt.binding(() => n.index) }
    onModelChanged: Qt.callLater(showCoreChoice)
    onCountChanged: Qt.callLater(showCoreChoice)
    font.family: Theme.family
    font.pixelSize: compact ? 18 : Theme.body
    onActivated: (index) => core.choose(node, index)

    contentItem: Text {
        leftPadding: box.compact ? 10 : 18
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
