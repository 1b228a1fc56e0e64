import QtQuick

// The sets as a grid of tiles, each with its colour, name, multiplier, row total and last
// result. A tap on a tile turns the set on or off; "Only" or "View" arms the next tap to bet on
// that set alone or to show it on the board, then the tiles go back to turning sets on and off.
// The all-sets, half and series toggles sit below.
Item {
    id: strip
    // The names of the set-view buttons, by set index.
    property var setNames: []
    readonly property int count: setNames.length
    readonly property int columns: 4
    readonly property int gap: 4
    readonly property int pad: 8
    // What the next tap on a tile does: "toggle", "only" or "view".
    property string mode: "toggle"
    readonly property var colours: core.node("colorSets")
    readonly property var toggles: core.node("setsObj/sets")
    readonly property var onlyButtons: core.node("setsObj/setsClear")
    readonly property var viewButtons: core.node("setsObj/setsView")
    readonly property var multipliers: core.node("multiplyTexts")
    readonly property var totals: core.node("rowTexts")
    readonly property var lastResults: core.node("resultText")

    function tap(index) {
        const path = mode === "only" ? "setsObj/setsClear/" + index
                     : mode === "view" ? "setsObj/setsView/" + setNames[index]
                     : "setsObj/sets/" + index
        if (mode === "toggle") {
            core.setToggle(path, !core.node(path).on)
        } else {
            core.press(path)
            core.release(path)
            core.click(path)
            mode = "toggle"
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.surface
        border.color: Theme.border
    }

    BoundPanel {
        id: sets
        node: "setsObj"
        anchors.fill: parent

        Row {
            id: modes
            x: strip.pad
            y: strip.pad
            spacing: strip.gap
            readonly property real buttonWidth: (strip.width - 2 * strip.pad - 2 * spacing) / 3
            Repeater {
                model: [
                    { mode: "toggle", caption: "On / off", group: strip.toggles },
                    { mode: "only", caption: "Only\u2026", group: strip.onlyButtons },
                    { mode: "view", caption: "View\u2026", group: strip.viewButtons }
                ]
                delegate: Rectangle {
                    id: modeButton
                    required property var modelData
                    readonly property bool chosen: strip.mode === modelData.mode
                    objectName: "setMode-" + modelData.mode
                    visible: modelData.group.visibleInTree
                    width: modes.buttonWidth
                    height: Theme.minTouch
                    radius: Theme.radius
                    color: chosen ? Theme.accent : Theme.surfaceRaised
                    border.width: modeArea.pressed ? 2 : 0
                    border.color: Theme.focus
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.caption
                    Text {
                        anchors.centerIn: parent
                        text: modeButton.modelData.caption
                        color: Theme.text
                        font.family: Theme.family
                        font.pixelSize: Theme.small
                        font.bold: modeButton.chosen
                    }
                    MouseArea {
                        id: modeArea
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: strip.mode = modeButton.chosen ? "toggle" : modeButton.modelData.mode
                    }
                }
            }
        }

        Grid {
            id: tiles
            x: strip.pad
            y: modes.y + Theme.minTouch + strip.gap + 2
            columns: strip.columns
            spacing: strip.gap
            readonly property real tileWidth: (strip.width - 2 * strip.pad - (strip.columns - 1) * spacing) / strip.columns
            readonly property real tileHeight: Math.min(100, (footer.y - y - strip.gap - (rowsNeeded - 1) * spacing) / rowsNeeded)
            readonly property int rowsNeeded: Math.max(1, Math.ceil(strip.count / strip.columns))
            Repeater {
                model: strip.count
                delegate: Rectangle {
                    id: tile
                    required property int index
                    readonly property var toggle: core.node("setsObj/sets/" + index)
                    readonly property var only: core.node("setsObj/setsClear/" + index)
                    readonly property var view: core.node("setsObj/setsView/" + (strip.setNames[index] ?? ""))
                    readonly property var target: strip.mode === "only" ? only
                                                  : strip.mode === "view" ? view : toggle
                    readonly property bool usable: target.visibleInTree && target.usable
                    objectName: "setTile-" + index
                    width: tiles.tileWidth
                    height: tiles.tileHeight
                    radius: 8
                    color: tileArea.pressed ? "#2b3646" : toggle.on ? "#1d3557" : Theme.surfaceRaised
                    border.width: toggle.on || strip.mode !== "toggle" ? 2 : 1
                    border.color: strip.mode !== "toggle" && usable ? Theme.gold
                                  : toggle.on ? Theme.accent : Theme.border
                    opacity: usable ? 1 : 0.45
                    Accessible.role: strip.mode === "toggle" ? Accessible.CheckBox : Accessible.Button
                    Accessible.name: "Set " + strip.setNames[index]
                    Accessible.checked: toggle.on

                    BoundImage {
                        node: "colorSets/" + tile.index
                        x: 4
                        y: 6
                        width: 6
                        height: parent.height - 12
                    }
                    Column {
                        x: 14
                        y: 4
                        width: parent.width - 18
                        spacing: 0
                        Row {
                            spacing: 6
                            Text {
                                text: strip.setNames[tile.index] ?? ""
                                visible: strip.viewButtons.visibleInTree
                                color: Theme.text
                                font.family: Theme.family
                                font.pixelSize: 22
                                font.bold: true
                            }
                            BoundLabel {
                                node: "multiplyTexts/" + tile.index
                                height: 28
                                defaultColor: "#c9d4df"
                                font.pixelSize: Theme.small
                            }
                        }
                        BoundLabel {
                            node: "rowTexts/" + tile.index
                            width: parent.width
                            height: 22
                            defaultColor: Theme.gold
                            font.pixelSize: Theme.small
                            font.bold: true
                        }
                        BoundLabel {
                            node: "resultText/" + tile.index
                            width: parent.width
                            height: 22
                            font.family: Theme.mono
                            font.pixelSize: Theme.small
                            font.bold: true
                        }
                    }
                    Text {
                        anchors.right: parent.right
                        anchors.rightMargin: 5
                        y: 4
                        visible: tile.toggle.on
                        text: "\u2714"
                        color: "#79b0ff"
                        font.family: Theme.family
                        font.pixelSize: Theme.small
                    }
                    MouseArea {
                        id: tileArea
                        anchors.fill: parent
                        enabled: tile.usable
                        cursorShape: Qt.PointingHandCursor
                        onClicked: strip.tap(tile.index)
                    }
                }
            }
        }

        Flow {
            id: footer
            x: strip.pad
            y: strip.height - strip.pad - height
            width: strip.width - 2 * strip.pad
            spacing: 6
            BoundCheck { node: "setsObj/allSets"; caption: "All sets"; size: 24 }
            BoundCheck { node: "setsObj/half"; caption: "1st half"; size: 24 }
            BoundCheck { node: "setsObj/secondHalf"; caption: "2nd half"; size: 24 }
            BoundPanel {
                node: "series"
                width: seriesCheck.width
                height: seriesCheck.height
                BoundCheck { id: seriesCheck; node: "series/0"; caption: "Series"; size: 24 }
            }
            BoundCheck { node: "allSeries"; caption: "All series"; size: 24 }
        }
    }
}
