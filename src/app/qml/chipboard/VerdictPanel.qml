import QtQuick
import "../controls"

// The verdict of a ticket check; it goes away by itself after a while.
ModalPanel {
    id: verdict
    objectName: "verdictPanel"
    node: "abinfo/anim"
    dialogWidth: 560
    dialogHeight: 500
    readonly property var picture: core.node("abinfo/anim/winImage")
    onVisibleChanged: visible ? verdictShow.restart() : verdictShow.stop()
    Connections {
        target: verdict.picture
        function onPictureChanged() { if (verdict.visible) verdictShow.restart() }
    }
    SequentialAnimation {
        id: verdictShow
        ParallelAnimation {
            NumberAnimation { target: verdictArt; property: "scale"; from: 0.6; to: 1; duration: 360; easing.type: Easing.OutBack }
            NumberAnimation { target: verdictArt; property: "opacity"; from: 0; to: 1; duration: 240 }
        }
        PauseAnimation { duration: 3600 }
        ScriptAction { script: core.click("abinfo/gifDone") }
    }

    Column {
        id: verdictArt
        objectName: "verdictArt"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 60
        spacing: 18
        BoundImage {
            node: "abinfo/anim/winImage"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 170
            height: 170
        }
        BoundImage {
            node: "abinfo/anim/textIm"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 440
            height: 88
        }
        BoundPanel {
            node: "abinfo/ticketInfoText"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 440
            height: 36
            BoundLabel {
                node: "abinfo/ticketInfoText/scanText"
                anchors.fill: parent
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 22
                font.bold: true
            }
        }
    }
    BoundButton {
        node: "abinfo/gifDone"
        caption: "OK"
        variant: "primary"
        fontSize: 20
        implicitWidth: 180
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
    }
}
