import QtQuick
import "../controls"

// Card-16: the sixteen cards with their row and column groups, the chips, the draw clock and
// the ticket actions, the ticket check with the latest results; the reprint, results and
// verdict panels open over it. Drawn on a 1280 x 800 canvas scaled to the screen.
Item {
    id: page
    objectName: "Card16"

    readonly property int cellWidth: 136
    readonly property int cellHeight: 112
    readonly property int cellGap: 10
    readonly property int groupWidth: 100
    readonly property int groupHeight: 56
    readonly property color redSuit: "#ff6473"
    readonly property color blackSuit: "#e6edf3"
    readonly property var rankNames: ["J", "Q", "K", "A"]
    readonly property var suitGlyphs: ["\u2660", "\u2665", "\u2666", "\u2663"]
    readonly property var suitRed: [false, true, true, false]
    // The chip buttons left to right, and the highlight ring of each; the 500 and 1000 chips
    // share a ring, so that ring spans both.
    readonly property var chips: [
        { node: "oneCoins", value: 1, ring: 0 },
        { node: "fiveCoins", value: 5, ring: 1 },
        { node: "tenCoins", value: 10, ring: 2 },
        { node: "fifityCoins", value: 50, ring: 3 },
        { node: "hundredCoins", value: 100, ring: 4 },
        { node: "fiveHundredCoins", value: 500, ring: 5 },
        { node: "thousandCoins", value: 1000, ring: 5 },
        { node: "fiveThousandCoins", value: 5000, ring: 6 }
    ]
    readonly property int chipSize: 54
    readonly property int chipGap: 6

    function chipsOfRing(ring) {
        const slots = []
        for (let i = 0; i < chips.length; ++i) {
            if (chips[i].ring === ring) slots.push(i)
        }
        return slots
    }

    // Where a flying chip starts: the marked chip, else the middle of the chip tray.
    function chipOrigin(target) {
        for (let i = 0; i < rings.count; ++i) {
            const ring = rings.itemAt(i)
            if (ring && ring.visible) return target.mapFromItem(ring, ring.width / 2, ring.height / 2)
        }
        return target.mapFromItem(chipTray, chipTray.width / 2, chipTray.height / 2)
    }

    component Caption: Text {
        color: Theme.textMuted
        font.family: Theme.family
        font.pixelSize: 13
        font.letterSpacing: 1.2
        font.bold: true
    }

    // The amount on a cell or group, as a gold chip with the figure; nothing when empty.
    component AmountBadge: Item {
        id: badge
        property string node
        readonly property var n: core.node(node)
        implicitWidth: Math.max(46, figure.implicitWidth + 18)
        implicitHeight: 28
        visible: n.visibleInTree
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            visible: badge.n.text !== ""
            color: Theme.gold
            border.width: 1
            border.color: "#fff0b8"
        }
        Text {
            id: figure
            anchors.centerIn: parent
            text: badge.n.text
            color: "#1a2230"
            font.family: Theme.family
            font.pixelSize: 17
            font.bold: true
        }
    }

    component ChipButton: Item {
        id: chip
        property string node
        property int value
        readonly property var n: core.node(node)
        width: page.chipSize
        height: page.chipSize
        visible: n.visibleInTree
        opacity: n.usable ? 1 : 0.4
        activeFocusOnTab: n.usable
        Accessible.role: Accessible.Button
        Accessible.name: "Chip " + value
        Keys.onReturnPressed: core.click(node)
        Keys.onEnterPressed: core.click(node)
        Image {
            anchors.fill: parent
            source: "../assets/chip-" + chip.value + ".svg"
            sourceSize: Qt.size(width * 2, height * 2)
            scale: chipArea.pressed ? 0.92 : 1
            Behavior on scale { NumberAnimation { duration: 80 } }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: width / 2
            color: "transparent"
            visible: chip.activeFocus
            border.width: 3
            border.color: Theme.focus
        }
        MouseArea {
            id: chipArea
            anchors.fill: parent
            enabled: chip.n.usable
            cursorShape: Qt.PointingHandCursor
            onClicked: core.click(chip.node)
        }
    }

    // A modal panel over the whole canvas that eats the input around its dialog.
    component ModalPanel: BoundPanel {
        id: modal
        default property alias content: dialog.data
        property string title
        property int dialogWidth: 600
        property int dialogHeight: 600
        anchors.fill: parent
        Rectangle {
            anchors.fill: parent
            color: "#b3080b10"
            MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
        }
        Rectangle {
            id: dialog
            anchors.centerIn: parent
            width: modal.dialogWidth
            height: modal.dialogHeight
            radius: 16
            color: Theme.surface
            border.color: Theme.border
            Text {
                x: 28
                y: 22
                text: modal.title
                color: Theme.text
                font.family: Theme.family
                font.pixelSize: Theme.large
                font.bold: true
            }
        }
    }

    Rectangle { anchors.fill: parent; color: Theme.backgroundDeep }

    BoundSafeArea {
        id: safe

        Item {
            id: canvas
            width: 1280
            height: 800
            anchors.centerIn: parent
            scale: Math.min(safe.width / width, safe.height / height)

            Rectangle { anchors.fill: parent; color: Theme.background }

            // --- top bar: the mark, the other games, the retailer and the balance ---
            Rectangle {
                id: topBar
                width: parent.width
                height: 72
                color: Theme.surface
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.border }

                Row {
                    x: 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 14
                    BrandMark { size: 44; anchors.verticalCenter: parent.verticalCenter }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            text: "Card-16"
                            color: Theme.text
                            font.family: Theme.family
                            font.pixelSize: Theme.large
                            font.bold: true
                        }
                        Text {
                            text: "DrawDesk"
                            color: Theme.textMuted
                            font.family: Theme.family
                            font.pixelSize: 14
                        }
                    }
                }

                Row {
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: -40
                    spacing: 8
                    BoundButton { node: "Vorla"; caption: "Vorla"; variant: "ghost"; fontSize: 17; implicitWidth: 112; implicitHeight: 48 }
                    BoundButton { node: "Hockey"; caption: "Hockey"; variant: "ghost"; fontSize: 17; implicitWidth: 112; implicitHeight: 48 }
                    BoundButton { node: "HorseGame"; caption: "Horse Game"; variant: "ghost"; fontSize: 17; implicitWidth: 136; implicitHeight: 48 }
                    BoundButton { node: "FootballGame"; caption: "Football Game"; variant: "ghost"; fontSize: 17; implicitWidth: 156; implicitHeight: 48 }
                    BoundButton { node: "Lobby"; caption: "Lobby"; variant: "ghost"; fontSize: 17; implicitWidth: 112; implicitHeight: 48 }
                }

                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 32
                    Column {
                        Caption { text: "RETAILER" }
                        BoundLabel { node: "id"; font.pixelSize: 22; font.bold: true }
                    }
                    Column {
                        Caption { text: "BALANCE" }
                        BoundLabel {
                            node: "mainMoneyText"
                            defaultColor: Theme.gold
                            font.pixelSize: 22
                            font.bold: true
                        }
                    }
                }
            }

            // --- the instruction line ---
            Rectangle {
                id: instructionStrip
                x: 24
                y: 88
                width: board.width
                height: 44
                radius: Theme.radius
                color: Theme.surface
                border.color: Theme.border
                Rectangle {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10; height: 10; radius: 5
                    color: Theme.accent
                }
                BoundLabel {
                    node: "instructions"
                    x: 38
                    width: parent.width - 54
                    height: parent.height
                    font.pixelSize: 19
                }
            }

            // --- the board: 4 x 4 cards, ranks as rows and suits as columns ---
            Rectangle {
                id: board
                x: 24
                y: 144
                width: 710
                height: 568
                radius: 16
                color: Theme.surface
                border.color: Theme.border

                Item {
                    id: boardArea
                    x: 12
                    y: 12
                    width: 4 * page.cellWidth + 3 * page.cellGap + page.cellGap + page.groupWidth
                    height: 4 * page.cellHeight + 3 * page.cellGap + page.cellGap + page.groupHeight

                    Repeater {
                        id: cells
                        model: core.node("all").rowCount
                        delegate: Item {
                            id: cell
                            required property int index
                            readonly property string path: "all/" + index
                            readonly property var row: core.node(path)
                            readonly property var coinAnim: core.node(path + "/coinAnim")
                            readonly property int suit: index % 4
                            objectName: "cell-" + index
                            x: suit * (page.cellWidth + page.cellGap)
                            y: Math.floor(index / 4) * (page.cellHeight + page.cellGap)
                            width: page.cellWidth
                            height: page.cellHeight
                            visible: row.visibleInTree

                            BoundHoldButton {
                                id: press
                                objectName: "cellButton-" + cell.index
                                node: cell.path + "/button"
                                anchors.fill: parent
                                Rectangle {
                                    anchors.fill: parent
                                    radius: Theme.radius
                                    color: press.down ? "#2b3646" : Theme.surfaceRaised
                                    border.width: press.activeFocus ? 3 : 1
                                    border.color: press.activeFocus ? Theme.focus : Theme.border
                                }
                                Image {
                                    x: 10
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 66
                                    height: 96
                                    source: "../assets/card-" + cell.index + ".svg"
                                    sourceSize: Qt.size(width * 2, height * 2)
                                    scale: press.down ? 0.96 : 1
                                }
                                Text {
                                    anchors.right: parent.right
                                    anchors.rightMargin: 10
                                    y: 10
                                    text: press.n.text
                                    color: Theme.textMuted
                                    font.family: Theme.mono
                                    font.pixelSize: 14
                                    font.bold: true
                                }
                                AmountBadge {
                                    node: cell.path + "/moneyText"
                                    anchors.right: parent.right
                                    anchors.rightMargin: 8
                                    anchors.bottom: parent.bottom
                                    anchors.bottomMargin: 12
                                }
                            }

                            // The chip the core flies from the marked chip into the card:
                            // the core's x is the fraction of the way, and the chip shrinks
                            // to half as it lands.
                            Rectangle {
                                id: flyingChip
                                objectName: "flyingChip-" + cell.index
                                readonly property real along: cell.coinAnim.posX
                                property point from
                                readonly property point to: Qt.point(cell.width - 27, cell.height - 29)
                                x: from.x + (to.x - from.x) * along - width / 2
                                y: from.y + (to.y - from.y) * along - height / 2
                                width: 34
                                height: 34
                                radius: 17
                                scale: 1 - 0.5 * along
                                visible: cell.coinAnim.visibleInTree
                                color: Theme.gold
                                border.width: 3
                                border.color: "#fff3c4"
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: 18; height: 18; radius: 9
                                    color: "transparent"
                                    border.width: 2
                                    border.color: "#b8860b"
                                }
                                // A launch puts the chip back at the start: it leaves from
                                // the chip marked at that moment.
                                function leave() {
                                    if (cell.coinAnim.shown && cell.coinAnim.posX === 0) from = page.chipOrigin(cell)
                                }
                                Connections {
                                    target: cell.coinAnim
                                    function onShownChanged() { flyingChip.leave() }
                                    function onPosXChanged() { flyingChip.leave() }
                                }
                            }
                        }
                    }

                    // Groups 0-3 take a whole rank (beside its row), 4-7 a whole suit (under
                    // its column).
                    Repeater {
                        model: core.node("multatwo").rowCount
                        delegate: BoundHoldButton {
                            id: group
                            required property int index
                            readonly property string path: "multatwo/" + index
                            readonly property var row: core.node(path)
                            readonly property bool isRank: index < 4
                            readonly property int slot: isRank ? index : index - 4
                            objectName: "groupButton-" + index
                            node: path + "/button"
                            visible: row.visibleInTree && n.visibleInTree
                            Accessible.name: isRank ? "All " + page.rankNames[slot] : "All " + page.suitGlyphs[slot]
                            x: isRank ? 4 * (page.cellWidth + page.cellGap) : slot * (page.cellWidth + page.cellGap)
                            y: isRank ? slot * (page.cellHeight + page.cellGap) : 4 * (page.cellHeight + page.cellGap)
                            width: isRank ? page.groupWidth : page.cellWidth
                            height: isRank ? page.cellHeight : page.groupHeight

                            Rectangle {
                                anchors.fill: parent
                                radius: Theme.radius
                                color: group.down ? "#24344c" : "#18283d"
                                border.width: group.activeFocus ? 3 : 1
                                border.color: group.activeFocus ? Theme.focus : "#2c4a6e"
                            }
                            Column {
                                visible: group.isRank
                                anchors.horizontalCenter: parent.horizontalCenter
                                y: 8
                                spacing: 0
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: page.rankNames[group.slot] ?? ""
                                    color: Theme.text
                                    font.family: Theme.family
                                    font.pixelSize: 36
                                    font.bold: true
                                }
                                Row {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    spacing: 3
                                    Repeater {
                                        model: 4
                                        Text {
                                            required property int index
                                            text: page.suitGlyphs[index]
                                            color: page.suitRed[index] ? page.redSuit : page.blackSuit
                                            font.family: Theme.family
                                            font.pixelSize: 14
                                        }
                                    }
                                }
                            }
                            Row {
                                visible: !group.isRank
                                x: 14
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: page.suitGlyphs[group.slot] ?? ""
                                    color: page.suitRed[group.slot] ? page.redSuit : page.blackSuit
                                    font.family: Theme.family
                                    font.pixelSize: 30
                                }
                            }
                            AmountBadge {
                                node: group.path + "/moneyText"
                                anchors.horizontalCenter: group.isRank ? parent.horizontalCenter : undefined
                                anchors.right: group.isRank ? undefined : parent.right
                                anchors.rightMargin: 10
                                anchors.bottom: group.isRank ? parent.bottom : undefined
                                anchors.bottomMargin: 10
                                anchors.verticalCenter: group.isRank ? undefined : parent.verticalCenter
                            }
                        }
                    }
                }
            }

            // After a result: a quiet frame round the board until the glow is stopped.
            Rectangle {
                anchors.fill: board
                anchors.margins: -4
                radius: 20
                visible: core.node("disableGlowObj").visibleInTree
                color: "transparent"
                border.width: 2
                border.color: "#99f2c14e"
            }

            // While the board takes no chips it takes no touches either.
            Rectangle {
                objectName: "boardLock"
                anchors.fill: board
                radius: board.radius
                visible: core.node("touchDisable").visibleInTree
                color: "#8c080b10"
                MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
                Text {
                    x: boardArea.x + 4 * (page.cellWidth + page.cellGap)
                    y: boardArea.y + 4 * (page.cellHeight + page.cellGap)
                    width: page.groupWidth
                    height: page.groupHeight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: "BOARD\nCLOSED"
                    color: Theme.textMuted
                    font.family: Theme.family
                    font.pixelSize: 13
                    font.bold: true
                    font.letterSpacing: 1.2
                }
            }

            // The draw's run through the cards and the winning card's blink stay bright over
            // the closed board.
            Item {
                x: board.x + boardArea.x
                y: board.y + boardArea.y
                Repeater {
                    model: cells.count
                    delegate: Item {
                        id: mark
                        required property int index
                        readonly property string path: "all/" + index
                        readonly property var highlight: core.node(path + "/highlight")
                        readonly property var glow: core.node(path + "/glow")
                        x: (index % 4) * (page.cellWidth + page.cellGap)
                        y: Math.floor(index / 4) * (page.cellHeight + page.cellGap)
                        width: page.cellWidth
                        height: page.cellHeight
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: -7
                            radius: Theme.radius + 6
                            visible: mark.glow.visibleInTree
                            color: "transparent"
                            border.width: 5
                            border.color: mark.glow.hasTint ? mark.glow.tint : Theme.gold
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: Theme.radius
                            visible: mark.highlight.visibleInTree || mark.glow.visibleInTree
                            color: "transparent"
                            border.width: 4
                            border.color: Theme.gold
                            Image {
                                x: 10
                                anchors.verticalCenter: parent.verticalCenter
                                width: 66
                                height: 96
                                source: "../assets/card-" + mark.index + ".svg"
                                sourceSize: Qt.size(width * 2, height * 2)
                            }
                        }
                    }
                }
            }

            BoundPanel {
                node: "betSent"
                anchors.centerIn: board
                width: 360
                height: 84
                Rectangle {
                    anchors.fill: parent
                    radius: 16
                    color: "#2ea043"
                    border.width: 2
                    border.color: "#56d364"
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 14
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "\u2714"
                        color: "#ffffff"
                        font.family: Theme.family
                        font.pixelSize: 32
                    }
                    BoundLabel {
                        node: "betSent/betSentText"
                        defaultColor: "#ffffff"
                        font.pixelSize: 28
                        font.bold: true
                    }
                }
            }

            // The amount of the card being held, over the card.
            Item {
                id: bubble
                objectName: "previewBubble"
                readonly property var n: core.node("previeObj")
                readonly property var target: cells.itemAt(Math.round(n.posX)) ?? null
                visible: n.visibleInTree && previewText.text !== "" && target !== null
                width: Math.max(84, previewText.implicitWidth + 32)
                height: 46
                x: target ? board.x + boardArea.x + target.x + (target.width - width) / 2 : 0
                y: target ? board.y + boardArea.y + target.y - height + 6 : 0
                z: 2
                Rectangle {
                    x: parent.width / 2 - 8
                    y: parent.height - 12
                    width: 16; height: 16
                    rotation: 45
                    color: "#0f141a"
                    border.color: Theme.gold
                }
                Rectangle {
                    anchors.fill: parent
                    anchors.bottomMargin: 6
                    radius: 12
                    color: "#0f141a"
                    border.width: 2
                    border.color: Theme.gold
                }
                BoundLabel {
                    id: previewText
                    node: "previeObj"
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: -3
                    defaultColor: Theme.gold
                    font.pixelSize: 22
                    font.bold: true
                }
            }

            // --- right column: clock, figures, chips, actions, ticket check ---
            Item {
                id: side
                x: board.x + board.width + 24
                y: 88
                width: canvas.width - x - 24
                height: 624

                Rectangle {
                    id: clockPanel
                    width: parent.width
                    height: 120
                    radius: 14
                    color: Theme.surface
                    border.color: Theme.border
                    Column {
                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 0
                        Caption { text: "DRAW CLOSES IN" }
                        BoundLabel {
                            node: "timetext"
                            font.family: Theme.mono
                            font.pixelSize: 62
                            font.bold: true
                        }
                        Row {
                            spacing: 8
                            Caption { text: "NEXT DRAW"; anchors.verticalCenter: parent.verticalCenter }
                            BoundLabel { node: "nextDrawTime"; font.pixelSize: 17 }
                        }
                    }
                    Column {
                        anchors.right: parent.right
                        anchors.rightMargin: 18
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        Caption { text: "LAST RESULT"; anchors.horizontalCenter: parent.horizontalCenter }
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 62
                            height: 86
                            radius: 7
                            color: Theme.field
                            border.color: Theme.border
                            BoundImage {
                                node: "resultImage"
                                anchors.fill: parent
                                anchors.margins: 1
                            }
                        }
                    }
                }

                Row {
                    id: figures
                    y: clockPanel.height + 12
                    width: parent.width
                    height: 64
                    spacing: 8
                    Repeater {
                        model: [
                            { caption: "STAKE", node: "betText", tone: Theme.text },
                            { caption: "WIN", node: "result", tone: "#56d364" },
                            { caption: "LAST TICKET", node: "lastTransaction", tone: Theme.text }
                        ]
                        delegate: Rectangle {
                            required property var modelData
                            width: (figures.width - 2 * figures.spacing) / 3
                            height: figures.height
                            radius: 12
                            color: Theme.surface
                            border.color: Theme.border
                            Column {
                                x: 14
                                width: parent.width - 28
                                anchors.verticalCenter: parent.verticalCenter
                                Caption { text: modelData.caption }
                                BoundLabel {
                                    node: modelData.node
                                    width: parent.width
                                    defaultColor: modelData.tone
                                    font.pixelSize: 22
                                    font.bold: true
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    id: chipTray
                    y: figures.y + figures.height + 12
                    width: parent.width
                    height: 76
                    radius: 14
                    color: "#10261d"
                    border.color: "#1f4d3a"

                    Item {
                        id: chipRow
                        anchors.centerIn: parent
                        width: page.chips.length * page.chipSize + (page.chips.length - 1) * page.chipGap
                        height: page.chipSize

                        Repeater {
                            id: rings
                            model: core.node("chipHighlights").rowCount
                            delegate: Rectangle {
                                required property int index
                                readonly property var row: core.node("chipHighlights/" + index)
                                readonly property var image: core.node("chipHighlights/" + index + "/image")
                                readonly property var slots: page.chipsOfRing(index)
                                readonly property int first: slots.length > 0 ? slots[0] : 0
                                readonly property int last: slots.length > 0 ? slots[slots.length - 1] : 0
                                objectName: "chipRing-" + index
                                x: first * (page.chipSize + page.chipGap) - 5
                                y: -5
                                width: (last - first + 1) * page.chipSize + (last - first) * page.chipGap + 10
                                height: page.chipSize + 10
                                radius: height / 2
                                visible: slots.length > 0 && row.visibleInTree && image.visibleInTree
                                color: "#33f2c14e"
                                border.width: 3
                                border.color: Theme.gold
                            }
                        }
                        Repeater {
                            model: page.chips
                            delegate: ChipButton {
                                required property var modelData
                                required property int index
                                objectName: "chip-" + modelData.node
                                node: modelData.node
                                value: modelData.value
                                x: index * (page.chipSize + page.chipGap)
                            }
                        }
                    }
                }

                Row {
                    id: betRow
                    y: chipTray.y + chipTray.height + 12
                    spacing: 8
                    Item {
                        width: 306
                        height: 68
                        BoundButton {
                            id: betOk
                            objectName: "betOk"
                            node: "showList"
                            caption: "Bet OK"
                            variant: "primary"
                            fontSize: Theme.title - 6
                            anchors.fill: parent
                        }
                        Rectangle {
                            objectName: "betOkLock"
                            anchors.fill: parent
                            radius: Theme.radius
                            visible: core.node("touchDisable").visibleInTree
                            color: "#a6080b10"
                            MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
                        }
                    }
                    BoundButton {
                        node: "previousBet"
                        caption: "PreBetOK"
                        fontSize: 19
                        implicitWidth: side.width - 306 - 8
                        implicitHeight: 68
                    }
                }

                Row {
                    id: actionRow
                    y: betRow.y + 68 + 8
                    spacing: 8
                    readonly property real buttonWidth: (side.width - 3 * spacing) / 4
                    BoundButton { node: "cancelSpecificBet"; caption: "Cancel last"; fontSize: 17; implicitWidth: actionRow.buttonWidth; implicitHeight: 54 }
                    BoundButton { node: "cancelBetOpti"; caption: "Cancel all"; fontSize: 17; implicitWidth: actionRow.buttonWidth; implicitHeight: 54 }
                    Item {
                        width: actionRow.buttonWidth
                        height: 54
                        // Winnings wait here: the Take button glows, pulsing while the core
                        // plays the highlight.
                        Rectangle {
                            id: takeGlow
                            readonly property var n: core.node("takeGlow")
                            readonly property var anim: core.node("takeMoneyAnim")
                            anchors.fill: parent
                            anchors.margins: -6
                            radius: Theme.radius + 5
                            visible: n.visibleInTree
                            color: "#40f2c14e"
                            border.width: 3
                            border.color: Theme.gold
                            SequentialAnimation on opacity {
                                id: pulse
                                running: takeGlow.visible && takeGlow.anim.state === "takeMoneyHighlight"
                                loops: Animation.Infinite
                                onRunningChanged: if (!running) takeGlow.opacity = 1
                                NumberAnimation { from: 1; to: 0.35; duration: 520; easing.type: Easing.InOutSine }
                                NumberAnimation { from: 0.35; to: 1; duration: 520; easing.type: Easing.InOutSine }
                            }
                            Connections {
                                target: takeGlow.anim
                                function onPlayed() { if (pulse.running) pulse.restart() }
                            }
                        }
                        BoundButton {
                            node: "takeMoney"
                            caption: "Take"
                            variant: "success"
                            fontSize: 18
                            anchors.fill: parent
                        }
                    }
                    BoundButton { node: "claimPointsFunc"; caption: "Claim"; fontSize: 17; implicitWidth: actionRow.buttonWidth; implicitHeight: 54 }
                }

                // The ticket check and the latest results.
                BoundPanel {
                    node: "abinfo"
                    y: actionRow.y + 54 + 12
                    width: parent.width
                    height: parent.height - y
                    Rectangle {
                        anchors.fill: parent
                        radius: 14
                        color: Theme.surface
                        border.color: Theme.border
                    }
                    Row {
                        x: 12
                        y: 12
                        spacing: 8
                        BoundTextInput {
                            node: "abinfo/scanNum"
                            placeholder: "Ticket number to check"
                            implicitWidth: side.width - 24 - 8 - 140
                            implicitHeight: 52
                            onSubmitted: core.click("abinfo/scanfunc")
                        }
                        BoundButton {
                            node: "abinfo/scanfunc"
                            caption: "Check"
                            fontSize: 18
                            implicitWidth: 140
                            implicitHeight: 52
                        }
                    }
                    Caption {
                        x: 14
                        y: 74
                        text: "LATEST RESULTS"
                    }
                    Row {
                        id: latest
                        x: 12
                        y: 94
                        spacing: 6
                        readonly property var rows: core.node("abinfo/latestResults")
                        Repeater {
                            model: latest.rows.rowCount
                            delegate: Column {
                                id: slot
                                required property int index
                                readonly property string path: "abinfo/latestResults/" + index
                                readonly property var row: core.node(path)
                                visible: row.visibleInTree
                                width: (side.width - 24 - 9 * latest.spacing) / 10
                                spacing: 3
                                Rectangle {
                                    width: parent.width
                                    height: Math.round(width * 13 / 9)
                                    radius: 5
                                    color: Theme.field
                                    border.color: Theme.border
                                    BoundImage {
                                        node: slot.path + "/image"
                                        anchors.fill: parent
                                        anchors.margins: 1
                                    }
                                }
                                BoundLabel {
                                    node: slot.path + "/texts"
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    defaultColor: Theme.textMuted
                                    font.pixelSize: 11
                                    elide: Text.ElideNone
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPixelSize: 8
                                }
                            }
                        }
                    }
                }
            }

            // --- bottom bar: records and leaving ---
            Rectangle {
                id: bottomBar
                y: 728
                width: parent.width
                height: 72
                color: Theme.surface
                Rectangle { width: parent.width; height: 1; color: Theme.border }
                Row {
                    x: 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    BoundButton { node: "reportScene"; caption: "Reports"; fontSize: 17; implicitWidth: 130; implicitHeight: 50 }
                    BoundButton { node: "accountPanel"; caption: "Account"; fontSize: 17; implicitWidth: 130; implicitHeight: 50 }
                    BoundButton { node: "openResults"; caption: "Results"; fontSize: 17; implicitWidth: 130; implicitHeight: 50 }
                    BoundButton { node: "Reprint"; caption: "Reprint"; fontSize: 17; implicitWidth: 130; implicitHeight: 50 }
                    BoundButton { node: "deleteticket"; caption: "Delete last ticket"; fontSize: 17; implicitWidth: 200; implicitHeight: 50 }
                }
                BoundButton {
                    node: "exit"
                    caption: "Exit"
                    variant: "ghost"
                    fontSize: 17
                    implicitWidth: 150
                    implicitHeight: 50
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            // --- panels over the page ---
            ModalPanel {
                id: reprintPanel
                node: "reprintObj"
                title: "Reprint a ticket"
                dialogWidth: 620
                dialogHeight: 656
                // The row last picked, marked until the panel closes.
                property int picked: -1
                onVisibleChanged: if (!visible) picked = -1

                Column {
                    x: 28
                    y: 76
                    width: parent.width - 56
                    spacing: 6
                    Repeater {
                        model: core.node("reprintObj/reprintRows").rowCount
                        delegate: Rectangle {
                            id: printRow
                            required property int index
                            readonly property string path: "reprintObj/reprintRows/" + index
                            readonly property var row: core.node(path)
                            readonly property var pick: core.node(path + "/button")
                            visible: row.visibleInTree
                            width: parent.width
                            height: 54
                            radius: Theme.radius
                            color: reprintPanel.picked === index ? "#1d3557" : Theme.surfaceRaised
                            border.color: reprintPanel.picked === index ? Theme.accent : Theme.border
                            BoundLabel {
                                node: printRow.path + "/textName"
                                x: 18
                                width: parent.width - 170
                                height: parent.height
                                font.family: Theme.mono
                                font.pixelSize: 17
                                opacity: printRow.pick.usable ? 1 : 0.5
                            }
                            BoundButton {
                                node: printRow.path + "/button"
                                caption: reprintPanel.picked === printRow.index ? "Selected" : "Select"
                                fontSize: 16
                                implicitWidth: 130
                                implicitHeight: 42
                                anchors.right: parent.right
                                anchors.rightMargin: 6
                                anchors.verticalCenter: parent.verticalCenter
                                onDownChanged: if (down) reprintPanel.picked = printRow.index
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
                    BoundButton { node: "reprintObj/closePrint"; caption: "Close"; variant: "ghost"; fontSize: 18; implicitWidth: 140 }
                    BoundButton { node: "reprintObj/ViewFile"; caption: "View"; fontSize: 18; implicitWidth: 140 }
                    BoundButton { node: "reprintObj/ReprintButton"; caption: "Reprint"; variant: "primary"; fontSize: 18; implicitWidth: 180 }
                }
            }

            ModalPanel {
                node: "resultsPanel"
                title: "Results by date"
                dialogWidth: 940
                dialogHeight: 660

                Row {
                    x: 28
                    y: 78
                    spacing: 16
                    Repeater {
                        model: [
                            { caption: "YEAR", node: "resultsPanel/yearSelect" },
                            { caption: "MONTH", node: "resultsPanel/monthSelect" },
                            { caption: "DAY", node: "resultsPanel/daySelect" }
                        ]
                        delegate: Column {
                            required property var modelData
                            spacing: 6
                            Caption { text: modelData.caption }
                            BoundDropdown { node: modelData.node; implicitWidth: 200 }
                        }
                    }
                }
                GridView {
                    id: drawsGrid
                    x: 28
                    y: 178
                    width: parent.width - 56
                    height: parent.height - y - 100
                    clip: true
                    cellWidth: Math.floor(width / 9)
                    cellHeight: 150
                    boundsBehavior: Flickable.StopAtBounds
                    model: core.node("resultsPanel/indiParent").rowCount
                    delegate: Item {
                        id: draw
                        required property int index
                        readonly property string path: "resultsPanel/indiParent/" + index
                        readonly property var row: core.node(path)
                        visible: row.visibleInTree
                        width: drawsGrid.cellWidth
                        height: drawsGrid.cellHeight
                        Rectangle {
                            id: drawCard
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: 4
                            width: 74
                            height: 107
                            radius: 7
                            color: Theme.field
                            border.color: Theme.border
                            BoundImage {
                                node: draw.path + "/image"
                                anchors.fill: parent
                                anchors.margins: 1
                            }
                        }
                        BoundLabel {
                            node: draw.path + "/nums"
                            anchors.top: drawCard.bottom
                            anchors.topMargin: 6
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            defaultColor: Theme.textMuted
                            font.pixelSize: 15
                        }
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: drawsGrid.count === 0
                        text: "No draws for this date"
                        color: Theme.textMuted
                        font.family: Theme.family
                        font.pixelSize: Theme.body
                    }
                }
                BoundButton {
                    node: "resultsPanel/closeResults"
                    caption: "Close"
                    variant: "ghost"
                    fontSize: 18
                    implicitWidth: 160
                    anchors.right: parent.right
                    anchors.rightMargin: 28
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 24
                }
            }

            // The verdict of a ticket check; it goes away by itself after a while.
            ModalPanel {
                id: verdict
                objectName: "verdictPanel"
                node: "abinfo/anim"
                dialogWidth: 560
                dialogHeight: 500
                readonly property var picture: core.node("abinfo/anim/winImage")
                onVisibleChanged: visible ? verdictShow.restart() : verdictShow.stop()
                Connections {
                    target: verdict.picture
                    function onPictureChanged() { if (verdict.visible) verdictShow.restart() }
                }
                SequentialAnimation {
                    id: verdictShow
                    ParallelAnimation {
                        NumberAnimation { target: verdictArt; property: "scale"; from: 0.6; to: 1; duration: 360; easing.type: Easing.OutBack }
                        NumberAnimation { target: verdictArt; property: "opacity"; from: 0; to: 1; duration: 240 }
                    }
                    PauseAnimation { duration: 3600 }
                    ScriptAction { script: core.click("abinfo/gifDone") }
                }

                Column {
                    id: verdictArt
                    objectName: "verdictArt"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 36
                    spacing: 18
                    BoundImage {
                        node: "abinfo/anim/winImage"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 170
                        height: 170
                    }
                    BoundImage {
                        node: "abinfo/anim/textIm"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 440
                        height: 88
                    }
                    BoundPanel {
                        node: "abinfo/ticketInfoText"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 480
                        height: 36
                        BoundLabel {
                            node: "abinfo/ticketInfoText/scanText"
                            anchors.fill: parent
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: 22
                            font.bold: true
                        }
                    }
                }
                BoundButton {
                    node: "abinfo/gifDone"
                    caption: "OK"
                    variant: "primary"
                    fontSize: 20
                    implicitWidth: 180
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 24
                }
            }

            AccountPanel {}

            // The whole page waits while the terminal gets back in touch with the server.
            BoundPanel {
                node: "disableAll"
                anchors.fill: parent
                Rectangle {
                    anchors.fill: parent
                    color: "#e6080b10"
                    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
                }
                Column {
                    anchors.centerIn: parent
                    spacing: 24
                    Item {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 72
                        height: 72
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: "transparent"
                            border.width: 6
                            border.color: Theme.border
                        }
                        Item {
                            anchors.fill: parent
                            RotationAnimation on rotation {
                                from: 0; to: 360; duration: 1100
                                loops: Animation.Infinite
                                running: parent.visible
                            }
                            Rectangle {
                                x: parent.width / 2 - 7
                                y: -1
                                width: 14; height: 14; radius: 7
                                color: Theme.accent
                            }
                        }
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Reconnecting\u2026"
                        color: Theme.text
                        font.family: Theme.family
                        font.pixelSize: Theme.title
                        font.bold: true
                    }
                }
            }
        }
    }
}
