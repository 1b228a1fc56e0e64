import QtQuick
import "../controls"

// Screen 0: sign-in. The diagnostic pane sits over the top left, so the form keeps to the right.
Item {
    id: page
    objectName: "Login"

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.background }
            GradientStop { position: 1; color: Theme.backgroundDeep }
        }
    }

    Column {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 48
        spacing: 14

        Row {
            spacing: 18
            BrandMark { size: 72; anchors.verticalCenter: parent.verticalCenter }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    text: "DrawDesk"
                    color: Theme.text
                    font.family: Theme.family
                    font.pixelSize: Theme.figure
                    font.bold: true
                }
                Text {
                    text: "Counter terminal for timed-draw games"
                    color: Theme.textMuted
                    font.family: Theme.family
                    font.pixelSize: Theme.body
                }
            }
        }
        Text {
            text: (Qt.application.version !== "" ? "Version " + Qt.application.version + "  \u00b7  " : "")
                  + "Space shows or hides the log"
            color: Theme.textMuted
            font.family: Theme.family
            font.pixelSize: Theme.small
        }
        BoundButton {
            node: "changeTimeZone"
            caption: "Log India time"
            variant: "ghost"
            fontSize: Theme.small
        }
    }

    Rectangle {
        id: card
        width: Math.min(520, page.width * 0.42)
        height: form.implicitHeight + 64
        anchors.right: parent.right
        anchors.rightMargin: Math.max(32, page.width * 0.05)
        anchors.verticalCenter: parent.verticalCenter
        radius: 16
        color: Theme.surface
        border.color: Theme.border

        Column {
            id: form
            anchors.fill: parent
            anchors.margins: 32
            spacing: 12

            Text {
                text: "Sign in"
                color: Theme.text
                font.family: Theme.family
                font.pixelSize: Theme.title
                font.bold: true
            }

            Text {
                text: "Retailer ID"
                color: Theme.textMuted
                font.family: Theme.family
                font.pixelSize: Theme.small
            }
            Row {
                width: parent.width
                spacing: 10
                BoundTextInput {
                    id: idField
                    node: "logId"
                    placeholder: "Retailer ID"
                    width: parent.width - keypadButton.width - parent.spacing
                    onSubmitted: passwordField.focusField()
                }
                BoundButton {
                    id: keypadButton
                    node: "numKeyboard"
                    caption: "123"
                    implicitWidth: Theme.touch + 16
                    activeFocusOnTab: false
                }
            }
            NumericPad {
                node: "logId"
                visible: idField.n.numeric
            }

            Text {
                text: "Password"
                color: Theme.textMuted
                font.family: Theme.family
                font.pixelSize: Theme.small
            }
            BoundTextInput {
                id: passwordField
                node: "passwordId"
                placeholder: "Password"
                password: true
                width: parent.width
            }

            BoundPanel {
                node: "exclam"
                width: parent.width
                height: 44
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Rectangle {
                        width: 36; height: 36; radius: 18
                        color: Theme.danger
                        Text {
                            anchors.centerIn: parent
                            text: "!"
                            color: "white"
                            font.family: Theme.family
                            font.pixelSize: 26
                            font.bold: true
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Invalid Password"
                        color: Theme.danger
                        font.family: Theme.family
                        font.pixelSize: Theme.body
                        font.bold: true
                    }
                }
            }

            BoundLabel {
                node: "networkErrortext"
                width: parent.width
                visible: n.visibleInTree && text !== ""
                defaultColor: Theme.warning
                wrapMode: Text.WordWrap
            }

            BoundPanel {
                id: update
                node: "updateVersion"
                width: parent.width
                height: updateText.implicitHeight + 28
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius
                    color: "#2a2112"
                    border.color: Theme.warning
                    BoundLabel {
                        id: updateText
                        node: "updateVersionText"
                        anchors.fill: parent
                        anchors.margins: 14
                        defaultColor: Theme.warning
                        wrapMode: Text.WordWrap
                        elide: Text.ElideNone
                        font.pixelSize: Theme.small
                    }
                }
            }

            Item { width: 1; height: 4 }

            BoundButton {
                node: "EnterFunc"
                caption: "Sign in"
                variant: "primary"
                width: parent.width
                fontSize: Theme.large
            }
            BoundButton {
                node: "exitFunc"
                caption: "Exit"
                variant: "ghost"
                width: parent.width
            }
        }
    }

    LogPane {
        anchors.fill: parent
        z: 10
    }

    Component.onCompleted: (idField.n.text === "" ? idField : passwordField).focusField()
}
