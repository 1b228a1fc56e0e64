import QtQuick

// The account panel of every game screen: points received and sent (a pending row can be
// picked, then accepted, rejected or cancelled), sending points to the agent, and the ways to
// the reports, the results history, back to the game and out to the login screen. Drawn on
// the page's 1280 x 800 canvas, over everything else.
ModalPanel {
    id: panel
    node: "menuPanel"
    title: "Account"
    dialogWidth: 1180
    dialogHeight: 740
    // The row picked last, marked until the panel's lists are rebuilt.
    property string picked: ""

    component TransferList: Column {
        id: list
        property string rows
        property string statusLabel
        property string heading
        readonly property var container: core.node(rows)
        spacing: 8
        Text {
            text: list.heading
            color: Theme.text
            font.family: Theme.family
            font.pixelSize: Theme.body
            font.bold: true
        }
        Row {
            spacing: 0
            Repeater {
                model: [["Time", 250], ["Points", 110], ["Status", 160]]
                delegate: Text {
                    required property var modelData
                    width: modelData[1]
                    leftPadding: 12
                    text: modelData[0]
                    color: Theme.textMuted
                    font.family: Theme.family
                    font.pixelSize: Theme.small
                }
            }
        }
        Rectangle {
            width: 540
            height: 330
            radius: Theme.radius
            color: Theme.field
            border.color: Theme.border
            clip: true
            BoundPanel {
                node: list.rows
                anchors.fill: parent
                Flickable {
                    anchors.fill: parent
                    anchors.margins: 4
                    contentHeight: rowColumn.height
                    clip: true
                    Column {
                        id: rowColumn
                        width: parent.width
                        spacing: 4
                        Repeater {
                            model: list.container.rowCount
                            delegate: Rectangle {
                                id: rowItem
                                required property int index
                                readonly property string path: list.rows + "/" + index
                                readonly property var button: core.node(path + "/button")
                                width: rowColumn.width
                                height: 52
                                radius: 8
                                color: panel.picked === path ? Theme.accentPressed
                                       : button.usable ? Theme.surfaceRaised : "transparent"
                                border.color: Theme.border
                                Row {
                                    anchors.verticalCenter: parent.verticalCenter
                                    BoundLabel { node: rowItem.path + "/time"; width: 250; leftPadding: 12; font.pixelSize: Theme.small; elide: Text.ElideNone; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 16 }
                                    BoundLabel { node: rowItem.path + "/amount"; width: 110; leftPadding: 12; font.bold: true }
                                    BoundLabel { node: rowItem.path + "/" + list.statusLabel; width: 160; leftPadding: 12; font.pixelSize: Theme.small; elide: Text.ElideNone; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 16 }
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    enabled: rowItem.button.usable
                                    onClicked: {
                                        panel.picked = rowItem.path
                                        core.click(rowItem.path + "/button")
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Row {
        x: 28
        y: 70
        spacing: 40
        TransferList { rows: "menuPanel/recievePanel"; statusLabel: "memberId"; heading: "Points received" }
        TransferList { rows: "menuPanel/sentPanel"; statusLabel: "memberId1"; heading: "Points sent" }
    }

    Row {
        x: 28
        y: 500
        spacing: 12
        BoundButton { node: "menuPanel/1"; caption: "Accept"; variant: "success"; implicitWidth: 150; implicitHeight: 56 }
        BoundButton { node: "menuPanel/2"; caption: "Reject"; variant: "danger"; implicitWidth: 150; implicitHeight: 56 }
        BoundButton { node: "menuPanel/3"; caption: "Cancel sent"; implicitWidth: 180; implicitHeight: 56 }
        BoundButton { node: "menuPanel/refresh"; caption: "Refresh"; variant: "ghost"; implicitWidth: 150; implicitHeight: 56 }
        BoundLabel { node: "menuPanel/response"; width: 400; height: 56; color: Theme.success; elide: Text.ElideNone; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 16 }
    }

    Row {
        x: 28
        y: 576
        spacing: 12
        Column {
            spacing: 2
            Text { text: "Balance"; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.small }
            BoundLabel { node: "menuPanel/balance"; width: 150; height: 44; font.pixelSize: Theme.large; font.bold: true; color: Theme.gold; elide: Text.ElideNone; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 16 }
        }
        Column {
            spacing: 2
            Text { text: "Agent"; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.small }
            BoundLabel { node: "menuPanel/sponsorID"; width: 170; height: 44; font.pixelSize: Theme.large; elide: Text.ElideNone; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 16 }
        }
        BoundTextInput { node: "menuPanel/points"; placeholder: "Points to the agent"; implicitWidth: 300; implicitHeight: 60; onSubmitted: core.click("menuPanel/transferPoints") }
        BoundButton { node: "menuPanel/transferPoints"; caption: "Send to agent"; variant: "primary"; implicitWidth: 220; implicitHeight: 60 }
    }

    Row {
        x: 28
        y: 664
        spacing: 12
        BoundButton { node: "menuPanel/report"; caption: "Reports"; implicitWidth: 170; implicitHeight: 56 }
        BoundButton { node: "menuPanel/ResultsHistory"; caption: "Results history"; implicitWidth: 230; implicitHeight: 56 }
        BoundButton { node: "menuPanel/LogOut"; caption: "Log out"; variant: "danger"; implicitWidth: 170; implicitHeight: 56 }
        BoundButton { node: "menuPanel/panelClose"; caption: "Back to game"; variant: "ghost"; implicitWidth: 220; implicitHeight: 56 }
    }

    // Blocks the panel while a decision is on its way.
    BoundPanel {
        node: "menuPanel/disableTouch"
        anchors.fill: parent
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: "#99080b10"
            MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
        }
    }
}
