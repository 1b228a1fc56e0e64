import QtQuick
import "../controls"

// The Football Game's kick: in 3D where the platform renders Qt Quick 3D, else (offscreen,
// Qt Quick's software renderer) the lottery's view from above; the result in large type over either comes from the 2D view's label.
Item {
    id: kick
    readonly property bool threeD: Qt.platform.pluginName !== "offscreen"
                                  && GraphicsInfo.api !== GraphicsInfo.Software
    property alias reportsSpinEnd: flat.reportsSpinEnd

    Loader {
        anchors.fill: parent
        active: kick.threeD
        source: "KickView3D.qml"
    }
    // Also in 3D it runs the ball's spin that the core waits for, unseen.
    KickView {
        id: flat
        anchors.fill: parent
        setting: "kickObj"
        opacity: kick.threeD ? 0 : 1
    }
    BoundLabel {
        node: "kickObj/resultBig"
        visible: kick.threeD && n.visibleInTree
        anchors.centerIn: parent
        height: 120
        defaultColor: Theme.gold
        font.pixelSize: 100
        font.bold: true
        style: Text.Outline
    }
}
