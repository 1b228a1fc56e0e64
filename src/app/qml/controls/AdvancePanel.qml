import QtQuick

// Draws bought in advance: the button that opens the list, then the day's remaining draws to
// tick, the count field and the remaining-draws line. Docked in `area` when the page gives one.
BoundPanel {
    id: advance
    property rect area
    readonly property bool docked: area.width > 0
    node: "advanceObj"
    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: advance.docked ? "transparent" : "#99080b10"
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
    }
    BoundButton {
        node: "advanceObj/openAdvancePanel"
        caption: "Choose advance draws"
        variant: "primary"
        fontSize: 20
        x: advance.docked ? advance.area.x + (advance.area.width - width) / 2 : (parent.width - width) / 2
        y: advance.docked ? advance.area.y + (advance.area.height - height) / 2 : (parent.height - height) / 2
        implicitWidth: Math.min(300, advance.docked ? advance.area.width - 24 : 320)
        visible: n.visibleInTree && !core.node("advanceObj/mainParent").visibleInTree
    }

    ModalPanel {
        id: list
        node: "advanceObj/mainParent"
        title: "Advance draws"
        dialogWidth: 980
        dialogHeight: 640
        area: advance.area
        readonly property real inner: (docked ? area.width : dialogWidth) - 40

        Row {
            x: 20
            y: 60
            spacing: 12
            Column {
                spacing: 4
                Caption { text: "DRAWS" }
                BoundTextInput {
                    node: "advanceObj/mainParent/selectNums"
                    placeholder: "0"
                    implicitWidth: 100
                    implicitHeight: 52
                }
            }
            BoundLabel {
                node: "advanceObj/mainParent/totalText"
                height: 72
                width: list.inner - 112
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                font.pixelSize: 18
            }
        }
        Flickable {
            x: 20
            y: 144
            width: list.inner
            height: parent.height - y - 136
            clip: true
            contentHeight: draws.height
            boundsBehavior: Flickable.StopAtBounds
            visible: core.node("advanceObj/mainParent/timeToogles").visibleInTree
            Grid {
                id: draws
                readonly property int across: Math.max(1, Math.floor((list.inner + columnSpacing) / (96 + columnSpacing)))
                columns: across
                columnSpacing: 6
                rowSpacing: 6
                // The day's draws from 10:00 to 21:00 are at most 52; the core hides the unused.
                Repeater {
                    model: 52
                    delegate: Rectangle {
                        id: draw
                        required property int index
                        readonly property string path: "advanceObj/mainParent/timeToogles/" + index
                        readonly property var row: core.node(path)
                        readonly property var toggle: core.node(path + "/thisToggle")
                        visible: row.visibleInTree
                        width: (list.inner - (draws.across - 1) * draws.columnSpacing) / draws.across
                        height: Theme.minTouch
                        radius: 8
                        color: toggle.on ? "#1d3557" : Theme.surfaceRaised
                        border.color: Theme.border
                        // The whole tile ticks the draw.
                        BoundCheck {
                            node: draw.path + "/thisToggle"
                            x: 4
                            width: parent.width - 8
                            height: parent.height
                            size: 24
                        }
                        BoundLabel {
                            node: draw.path + "/time"
                            x: 36
                            width: parent.width - 40
                            height: parent.height
                            font.family: Theme.mono
                            font.pixelSize: Theme.small
                        }
                    }
                }
            }
        }
        // Beside each other when there is room, else the two choices over Done.
        Flow {
            id: actions
            x: 20
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            width: list.inner
            layoutDirection: Qt.RightToLeft
            spacing: 8
            readonly property real each: list.docked ? (list.inner - spacing) / 2 : 160
            BoundButton { node: "advanceObj/mainParent/closeAdvancePanel"; caption: "Done"; variant: "primary"; fontSize: 18; implicitWidth: list.docked ? list.inner : actions.each; implicitHeight: 52 }
            BoundButton { node: "advanceObj/mainParent/selectAll"; caption: "Select all"; fontSize: 18; implicitWidth: actions.each; implicitHeight: 52 }
            BoundButton { node: "advanceObj/mainParent/clearAll"; caption: "Clear all"; fontSize: 18; implicitWidth: actions.each; implicitHeight: 52 }
        }
    }
}
