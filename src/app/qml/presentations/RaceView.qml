import QtQuick
import "../controls"

// The horse race: drawn in 3D where the platform renders Qt Quick 3D, as a strip seen from
// the side elsewhere (the offscreen platform, Qt Quick's software renderer). Both draw the same nodes of the core's race.
BoundPanel {
    id: race
    node: "horseScene/racemain"
    property var silks: []
    readonly property bool threeD: Qt.platform.pluginName !== "offscreen"
                                  && GraphicsInfo.api !== GraphicsInfo.Software

    Loader {
        anchors.fill: parent
        active: race.threeD
        source: "RaceView3D.qml"
        onLoaded: item.silks = Qt.binding(() => race.silks)
    }
    RaceView2D {
        anchors.fill: parent
        visible: !race.threeD
        silks: race.silks
    }
    RaceOverlay { anchors.fill: parent }
}
