import QtQuick

// The results of a chosen day: the date, then either the draw times to pick from or the list
// of draws, in one column (Hockey) or two (Vorla).
ModalPanel {
    id: results
    node: "resultPanel"
    title: "Results by date"
    dialogWidth: 960
    dialogHeight: 660

    component ResultList: ListView {
        id: list
        property string rows
        clip: true
        spacing: 4
        boundsBehavior: Flickable.StopAtBounds
        model: core.node(rows).rowCount
        delegate: Component {
        Rectangle {
            id: draw
            required property int index
            readonly property string path: list.rows + "/" + index
            visible: core.node(path).visibleInTree
            width: list.width
            height: 40
            radius: 8
            color: Theme.surfaceRaised
            BoundLabel {
                node: draw.path + "/nums/0"
                x: 14
                width: 170
                height: parent.height
                font.family: Theme.mono
                font.pixelSize: 16
            }
            BoundLabel {
                node: draw.path + "/nums/1"
                x: 190
                width: parent.width - 200
                height: parent.height
                defaultColor: Theme.gold
                font.family: Theme.mono
                font.pixelSize: 16
                font.bold: true
            }
        }
        }
    }

    Row {
        x: 28
        y: 74
        spacing: 16
        Repeater {
            model: [
                { caption: "YEAR", node: "resultPanel/year" },
                { caption: "MONTH", node: "resultPanel/month" },
                { caption: "DAY", node: "resultPanel/day" }
            ]
            delegate: Column {
                required property var modelData
                spacing: 6
                Caption { text: modelData.caption }
                BoundDropdown { node: modelData.node; implicitWidth: 190 }
            }
        }
    }
    BoundLabel {
        node: "resultPanel/label"
        x: 28
        y: 170
        width: parent.width - 56
        height: 30
        defaultColor: Theme.textMuted
        font.pixelSize: 17
    }

    BoundPanel {
        node: "resultPanel/mainPanel"
        x: 28
        y: 210
        width: parent.width - 56
        height: 90
        Column {
            spacing: 6
            Caption { text: "DRAW TIME" }
            Row {
                spacing: 16
                BoundDropdown { node: "resultPanel/mainPanel/timesDrop"; implicitWidth: 260 }
                BoundLabel {
                    node: "resultPanel/mainPanel/timeSelectText"
                    height: Theme.touch
                    width: 300
                    font.pixelSize: 18
                }
                BoundLabel {
                    node: "resultPanel/mainPanel/timeResultText"
                    height: Theme.touch
                    width: 300
                    defaultColor: Theme.gold
                    font.family: Theme.mono
                    font.pixelSize: 18
                    font.bold: true
                }
            }
        }
    }

    BoundPanel {
        node: "resultPanel/indiPanel"
        x: 28
        y: 210
        width: parent.width - 56
        height: parent.height - y - 100
        ResultList {
            rows: "resultPanel/indiPanel/indiParent"
            width: core.node("resultPanel/indiPanel/indiParentTwo").rowCount > 0
                   ? (parent.width - 12) / 2 : parent.width
            height: parent.height
        }
        ResultList {
            rows: "resultPanel/indiPanel/indiParentTwo"
            x: (parent.width + 12) / 2
            width: (parent.width - 12) / 2
            height: parent.height
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 28
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        spacing: 12
        BoundButton { node: "resultPanel/currentPanel"; caption: "Draw times"; fontSize: 18; implicitWidth: 170 }
        BoundButton { node: "resultPanel/indiresultPress"; caption: "Show draws"; fontSize: 18; implicitWidth: 170 }
        BoundButton { node: "resultPanel/exitResults"; caption: "Close"; variant: "ghost"; fontSize: 18; implicitWidth: 150 }
    }
}
