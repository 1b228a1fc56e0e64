import QtQuick

// A text field bound both ways to a text-input node: what the operator types goes to the core,
// what the core sets is shown. Enter submits the node. Honours the node's character limit and
// numeric mode and takes the keyboard focus when the core gives it. Every key is shown to the
// core before the field takes it, so that a barcode scanner's burst reaches the ticket check
// from any field: the core then takes the burst's characters back out of this field and keeps
// its Enter.
Rectangle {
    id: box
    property string node
    property string placeholder
    property bool password: false
    readonly property var n: core.node(node)
    readonly property alias field: input
    readonly property bool coreFocus: n.focused
    signal submitted()

    function focusField() { input.forceActiveFocus() }
    onCoreFocusChanged: if (coreFocus) input.forceActiveFocus()

    implicitWidth: 360
    implicitHeight: Theme.touch
    visible: n.visibleInTree
    radius: Theme.radius
    color: Theme.field
    border.width: input.activeFocus ? 2 : 1
    border.color: input.activeFocus ? Theme.accent : Theme.border
    opacity: n.usable ? 1 : 0.5

    TextInput {
        id: input
        // Lets the window tell a text field from other focus holders for its key shortcuts.
        readonly property bool isTextField: true
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        text: box.n.text
        readOnly: !box.n.usable
        activeFocusOnTab: true
        selectByMouse: true
        color: Theme.text
        selectionColor: Theme.accent
        font.family: Theme.family
        font.pixelSize: Theme.large
        echoMode: box.password ? TextInput.Password : TextInput.Normal
        passwordCharacter: "\u2022"
        maximumLength: box.n.charLimit > 0 ? box.n.charLimit : 32767
        inputMethodHints: box.password ? (Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhHiddenText)
                          : box.n.numeric ? Qt.ImhDigitsOnly : Qt.ImhNone
        Keys.onPressed: (event) => {
            if (!event.isAutoRepeat && core.fieldKeyPressed(event.key, box.node)) event.accepted = true
        }
        onTextEdited: core.type(box.node, text)
        onAccepted: {
            core.submit(box.node)
            box.submitted()
        }
        Accessible.role: Accessible.EditableText
        Accessible.name: box.placeholder
    }

    Text {
        anchors.fill: input
        verticalAlignment: Text.AlignVCenter
        visible: input.text === "" && !input.activeFocus
        text: box.placeholder
        color: Theme.textMuted
        font.family: Theme.family
        font.pixelSize: Theme.body
    }
}
