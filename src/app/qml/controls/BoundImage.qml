import QtQuick

// A picture bound to an image node: the node's picture names an asset, its fill shows that
// share of the width, its colour fills the frame when there is no picture and sets the
// picture's opacity when there is one.
Item {
    id: image
    property string node
    readonly property var n: core.node(node)
    property int fillMode: Image.PreserveAspectFit

    visible: n.visibleInTree
    implicitWidth: 200
    implicitHeight: 200

    Item {
        width: parent.width * Math.max(0, Math.min(1, image.n.fill))
        height: parent.height
        clip: true
        Rectangle {
            width: image.width
            height: image.height
            visible: image.n.picture === "" && image.n.hasTint
            color: image.n.hasTint ? image.n.tint : "transparent"
            radius: Theme.radius
        }
        Image {
            width: image.width
            height: image.height
            visible: image.n.picture !== ""
            source: image.n.picture !== "" ? Qt.resolvedUrl("../assets/" + image.n.picture + ".svg") : ""
            sourceSize: Qt.size(width, height)
            fillMode: image.fillMode
            opacity: image.n.hasTint ? image.n.tint.a : 1
            smooth: true
        }
    }
}
