import QtQuick

// Draws bought in advance: the button that opens the list, then the day's remaining draws to
// tick, the count field and the remaining-draws line.
BoundPanel {
    id: advance
    node: "advanceObj"
    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: "#99080b10"
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
    }
    BoundButton {
        node: "advanceObj/openAdvancePanel"
        caption: "Choose advance draws"
        variant: "primary"
        fontSize: 20
        anchors.centerIn: parent
        implicitWidth: 320
        visible: n.visibleInTree && !core.node("advanceObj/mainParent").visibleInTree
    }

    ModalPanel {
        node: "advanceObj/mainParent"
        title: "Advance draws"
        dialogWidth: 980
        dialogHeight: 640

        Row {
            x: 28
            y: 72
            spacing: 14
            Column {
                spacing: 4
                Caption { text: "DRAWS" }
                BoundTextInput {
                    node: "advanceObj/mainParent/selectNums"
                    placeholder: "0"
                    implicitWidth: 120
                    implicitHeight: 52
                }
            }
            BoundLabel {
                node: "advanceObj/mainParent/totalText"
                height: 72
                width: 360
                font.pixelSize: 19
            }
        }
        Grid {
            x: 28
            y: 160
            visible: core.node("advanceObj/mainParent/timeToogles").visibleInTree
            columns: 8
            columnSpacing: 10
            rowSpacing: 8
            // The day's draws from 10:00 to 21:00 are at most 52; the core hides the unused.
            Repeater {
                model: 52
                delegate: Rectangle {
                    id: draw
                    required property int index
                    readonly property string path: "advanceObj/mainParent/timeToogles/" + index
                    readonly property var row: core.node(path)
                    visible: row.visibleInTree
                    width: 106
                    height: 44
                    radius: 8
                    color: core.node(path + "/thisToggle").on ? "#1d3557" : Theme.surfaceRaised
                    border.color: Theme.border
                    BoundCheck {
                        node: draw.path + "/thisToggle"
                        x: 6
                        anchors.verticalCenter: parent.verticalCenter
                        size: 26
                    }
                    BoundLabel {
                        node: draw.path + "/time"
                        x: 38
                        width: parent.width - 42
                        height: parent.height
                        font.family: Theme.mono
                        font.pixelSize: 15
                    }
                }
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 28
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            spacing: 12
            BoundButton { node: "advanceObj/mainParent/clearAll"; caption: "Clear all"; fontSize: 18; implicitWidth: 150 }
            BoundButton { node: "advanceObj/mainParent/selectAll"; caption: "Select all"; fontSize: 18; implicitWidth: 150 }
            BoundButton { node: "advanceObj/mainParent/closeAdvancePanel"; caption: "Done"; variant: "primary"; fontSize: 18; implicitWidth: 170 }
        }
    }
}
