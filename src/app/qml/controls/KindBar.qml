import QtQuick

// The bet kinds: straight, box, front pair, back pair, split pair. The kind in use is the one
// that cannot be pressed; an edition with one kind shows none of them.
Row {
    id: bar
    spacing: 6
    readonly property real buttonWidth: (width - 4 * spacing) / 5
    Repeater {
        model: [
            { node: "stanButton", caption: "Straight" },
            { node: "BoxButton", caption: "Box" },
            { node: "fpButton", caption: "Front" },
            { node: "bpButton", caption: "Back" },
            { node: "spButton", caption: "Split" }
        ]
        delegate: BoundButton {
            required property var modelData
            node: modelData.node
            caption: modelData.caption
            fontSize: 14
            implicitWidth: bar.buttonWidth
            implicitHeight: 44
            border.width: usable ? 0 : 2
            border.color: Theme.gold
            opacity: 1
        }
    }
}
