import QtQuick

// The results of a chosen day: the date, then either the draw times to pick from or the list
// of draws, in one list (Hockey) or two (Vorla), side by side when there is room, else one
// over the other.
ModalPanel {
    id: results
    node: "resultPanel"
    title: "Results by date"
    dialogWidth: 960
    dialogHeight: 660
    readonly property real inner: (docked ? area.width : dialogWidth) - 40
    readonly property bool narrow: inner < 600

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
                x: 10
                width: 84
                height: parent.height
                font.family: Theme.mono
                font.pixelSize: 16
            }
            BoundLabel {
                node: draw.path + "/nums/1"
                x: 100
                width: parent.width - 106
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
        id: date
        x: 20
        y: 60
        spacing: 8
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
                BoundDropdown { node: modelData.node; implicitWidth: (results.inner - 2 * date.spacing) / 3; implicitHeight: 52; compact: results.narrow }
            }
        }
    }
    BoundLabel {
        node: "resultPanel/label"
        x: 20
        y: 138
        width: results.inner
        height: 26
        defaultColor: Theme.textMuted
        font.pixelSize: 17
    }

    BoundPanel {
        node: "resultPanel/mainPanel"
        x: 20
        y: 170
        width: results.inner
        height: 200
        Column {
            spacing: 6
            Caption { text: "DRAW TIME" }
            Flow {
                width: results.inner
                spacing: 12
                BoundDropdown { node: "resultPanel/mainPanel/timesDrop"; implicitWidth: Math.min(260, results.inner) }
                BoundLabel {
                    node: "resultPanel/mainPanel/timeSelectText"
                    height: Theme.touch
                    width: Math.min(300, results.inner)
                    font.pixelSize: 18
                }
                BoundLabel {
                    node: "resultPanel/mainPanel/timeResultText"
                    height: Theme.touch
                    width: Math.min(300, results.inner)
                    defaultColor: Theme.gold
                    font.family: Theme.mono
                    font.pixelSize: 18
                    font.bold: true
                }
            }
        }
    }

    BoundPanel {
        id: draws
        node: "resultPanel/indiPanel"
        x: 20
        y: 170
        width: results.inner
        height: parent.height - y - (results.narrow ? 136 : 100)
        readonly property bool two: core.node("resultPanel/indiPanel/indiParentTwo").rowCount > 0
        ResultList {
            rows: "resultPanel/indiPanel/indiParent"
            width: draws.two && !results.narrow ? (parent.width - 12) / 2 : parent.width
            height: draws.two && results.narrow ? (parent.height - 12) / 2 : parent.height
        }
        ResultList {
            rows: "resultPanel/indiPanel/indiParentTwo"
            x: results.narrow ? 0 : (parent.width + 12) / 2
            y: results.narrow ? (parent.height + 12) / 2 : 0
            width: results.narrow ? parent.width : (parent.width - 12) / 2
            height: results.narrow ? (parent.height - 12) / 2 : parent.height
        }
    }

    // Beside each other when there is room, else the two views over Close.
    Flow {
        id: actions
        x: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: results.inner
        layoutDirection: Qt.RightToLeft
        spacing: 8
        readonly property real each: results.narrow ? (results.inner - spacing) / 2 : 170
        BoundButton { node: "resultPanel/exitResults"; caption: "Close"; variant: "ghost"; fontSize: 18; implicitWidth: results.narrow ? results.inner : actions.each; implicitHeight: 52 }
        BoundButton { node: "resultPanel/indiresultPress"; caption: "Show draws"; fontSize: 18; implicitWidth: actions.each; implicitHeight: 52 }
        BoundButton { node: "resultPanel/currentPanel"; caption: "Draw times"; fontSize: 18; implicitWidth: actions.each; implicitHeight: 52 }
    }
}
