import QtQuick

// The bet kinds: straight, box, front pair, back pair, split pair. The kind in use is the one
// that cannot be pressed; an edition with one kind shows none of them. Each button's share of
// the row follows the length of its caption (the shares add up to 5).
Row {
    id: bar
    spacing: 4
    readonly property real unit: (width - 4 * spacing) / 5
    Repeater {
        model: [
            { node: "stanButton", caption: "Straight", share: 1.35 },
            { node: "BoxButton", caption: "Box", share: 0.88 },
            { node: "fpButton", caption: "Front", share: 0.95 },
            { node: "bpButton", caption: "Back", share: 0.91 },
            { node: "spButton", caption: "Split", share: 0.91 }
        ]
        delegate: BoundButton {
            required property var modelData
            node: modelData.node
            caption: modelData.caption
            fontSize: Theme.small
            implicitWidth: bar.unit * modelData.share
            implicitHeight: Theme.minTouch
            border.width: usable ? 0 : 2
            border.color: Theme.gold
            opacity: 1
        }
    }
}
