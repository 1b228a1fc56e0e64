import QtQuick
import "../controls"

// The horse race: drawn in 3D where the platform renders Qt Quick 3D, as a strip seen from
// the side elsewhere (the offscreen platform, Qt Quick's software renderer). Both draw the same nodes of the core's race.
// The Horse Game's page and the customer display show the one race.
BoundPanel {
    id: race
    node: "horseScene/racemain"
    // The horses' colours, H1 to H10.
    property var silks: ["#e53935", "#1e88e5", "#fdd835", "#43a047", "#8e24aa",
                         "#fb8c00", "#00acc1", "#6d4c41", "#d81b60", "#3949ab"]
    // The retailer's own controls over the race (the camera); none for the customer.
    property bool controls: true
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
    RaceOverlay {
        anchors.fill: parent
        controls: race.controls
    }
}
