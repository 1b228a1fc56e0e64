import QtQuick
import "../controls"

// The draws of a chosen date, each as its result's picture over its time.
ModalPanel {
    id: panel
    // Height over width of a result's picture.
    property real resultAspect: 13 / 9
    node: "resultsPanel"
    title: "Results by date"
    dialogWidth: 940
    dialogHeight: 660

    Row {
        id: date
        x: 20
        y: 60
        spacing: 10
        readonly property real fieldWidth: (parent.width - 40 - 2 * spacing) / 3
        Repeater {
            model: [
                { caption: "YEAR", node: "resultsPanel/yearSelect" },
                { caption: "MONTH", node: "resultsPanel/monthSelect" },
                { caption: "DAY", node: "resultsPanel/daySelect" }
            ]
            delegate: Column {
                required property var modelData
                spacing: 6
                Caption { text: modelData.caption }
                BoundDropdown { node: modelData.node; implicitWidth: date.fieldWidth; implicitHeight: 52 }
            }
        }
    }
    GridView {
        id: drawsGrid
        x: 20
        y: 150
        width: parent.width - 40
        height: parent.height - y - 84
        clip: true
        cellWidth: Math.floor(width / 5)
        cellHeight: 150
        boundsBehavior: Flickable.StopAtBounds
        model: core.node("resultsPanel/indiParent").rowCount
        delegate: Item {
            id: draw
            required property int index
            readonly property string path: "resultsPanel/indiParent/" + index
            readonly property var row: core.node(path)
            visible: row.visibleInTree
            width: drawsGrid.cellWidth
            height: drawsGrid.cellHeight
            Rectangle {
                id: drawCard
                anchors.horizontalCenter: parent.horizontalCenter
                y: 4
                width: 74
                height: Math.round(width * panel.resultAspect)
                radius: 7
                color: Theme.field
                border.color: Theme.border
                BoundImage {
                    node: draw.path + "/image"
                    anchors.fill: parent
                    anchors.margins: 1
                }
            }
            BoundLabel {
                node: draw.path + "/nums"
                anchors.top: drawCard.bottom
                anchors.topMargin: 6
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                defaultColor: "#c9d4df"
                font.pixelSize: Theme.small
            }
        }
        Text {
            anchors.centerIn: parent
            visible: drawsGrid.count === 0
            text: "No draws for this date"
            color: Theme.textMuted
            font.family: Theme.family
            font.pixelSize: Theme.body
        }
    }
    BoundButton {
        node: "resultsPanel/closeResults"
        caption: "Close"
        variant: "ghost"
        fontSize: 18
        implicitWidth: 150
        implicitHeight: 52
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
    }
}
