import QtQuick

// The diagnostic pane: the log mirror's latest messages in a read-only text area, drawn in a
// 1200 x 800 reference space scaled to the page, at (10, 10), 540 x 370 reference units.
Item {
    id: pane
    objectName: "logPane"
    property string node: "myLog"
    readonly property var n: core.node(node)
    visible: n.visibleInTree

    Item {
        width: 1200
        height: 800
        transform: Scale { xScale: pane.width / 1200; yScale: pane.height / 800 }

        Rectangle {
            x: 10; y: 10; width: 540; height: 370
            radius: 6
            color: "#e6080b10"
            border.color: Theme.border

            Flickable {
                id: flick
                anchors.fill: parent
                anchors.margins: 10
                clip: true
                contentWidth: width
                contentHeight: log.paintedHeight
                boundsBehavior: Flickable.StopAtBounds
                onContentHeightChanged: contentY = Math.max(0, contentHeight - height)

                TextEdit {
                    id: log
                    width: flick.width
                    readOnly: true
                    activeFocusOnPress: false
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    text: pane.n.text
                    color: "#a5d6a7"
                    font.family: Theme.mono
                    font.pixelSize: 13
                }
            }
        }
    }
}
