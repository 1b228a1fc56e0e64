import QtQuick

// The number lottery's page for both editions: the sets on the left, the board in the middle,
// clock, totals, kinds, chips and the ticket on the right. What differs between the editions is
// which nodes the core shows; the page only needs the set names, the other edition's switch and
// whether the result comes with the kick. Drawn on a 1280 x 800 canvas scaled to the screen.
Item {
    id: page

    property string title
    // The set-view buttons by set index.
    property var setNames: []
    // The game-switch button to the other edition.
    property string otherEdition
    property bool kick: false

    // A caption over a value. A long number shrinks to fit rather than lose digits; a text
    // that `wraps` takes two lines instead.
    component Figure: Rectangle {
        id: figure
        property string caption
        property string node
        property color tone: Theme.text
        property bool wraps: false
        radius: 12
        color: Theme.surface
        border.color: Theme.border
        Column {
            x: 8
            width: parent.width - 16
            anchors.verticalCenter: parent.verticalCenter
            Caption { text: figure.caption }
            BoundLabel {
                node: figure.node
                width: parent.width
                defaultColor: figure.tone
                font.pixelSize: figure.wraps ? Theme.small : 18
                font.bold: true
                wrapMode: figure.wraps ? Text.WordWrap : Text.NoWrap
                maximumLineCount: 2
            }
        }
    }

    component Banner: BoundPanel {
        id: banner
        property string textNode
        property string fallback
        property color tone: "#2ea043"
        width: 420
        height: 80
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: banner.tone
            border.width: 2
            border.color: Qt.lighter(banner.tone, 1.4)
        }
        Text {
            anchors.centerIn: parent
            visible: banner.textNode === ""
            text: banner.fallback
            color: "#ffffff"
            font.family: Theme.family
            font.pixelSize: 24
            font.bold: true
        }
        Loader {
            anchors.centerIn: parent
            active: banner.textNode !== ""
            sourceComponent: BoundLabel {
                node: banner.textNode
                defaultColor: "#ffffff"
                font.pixelSize: 26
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
            // The panels dock over the sets, beside the board, under no clock or balance.
            readonly property rect sheetArea: Qt.rect(sets.x, sets.y, sets.width, sets.height)

            Rectangle { anchors.fill: parent; color: Theme.background }

            // --- top bar: the mark, the other games, the retailer and the balance ---
            Rectangle {
                id: topBar
                width: parent.width
                height: 56
                color: Theme.surface
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.border }
                Row {
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    BrandMark { size: 40; anchors.verticalCenter: parent.verticalCenter }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            text: page.title
                            color: Theme.text
                            font.family: Theme.family
                            font.pixelSize: Theme.large
                            font.bold: true
                        }
                        Text {
                            text: "DrawDesk lottery"
                            color: Theme.textMuted
                            font.family: Theme.family
                            font.pixelSize: Theme.small
                        }
                    }
                }
                Row {
                    id: switches
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: -30
                    spacing: 6
                    BoundButton { node: page.otherEdition; caption: page.otherEdition; variant: "ghost"; fontSize: 16; implicitWidth: 100; implicitHeight: 48 }
                    BoundButton { node: "Card16"; caption: "Card-16"; variant: "ghost"; fontSize: 16; implicitWidth: 100; implicitHeight: 48 }
                    BoundButton { node: "HorseGame"; caption: "Horse Game"; variant: "ghost"; fontSize: 16; implicitWidth: 108; implicitHeight: 48 }
                    BoundButton { node: "FootballGame"; caption: "Football Game"; variant: "ghost"; fontSize: 16; implicitWidth: 144; implicitHeight: 48 }
                    BoundButton { node: "Lobby"; caption: "Lobby"; variant: "ghost"; fontSize: 16; implicitWidth: 100; implicitHeight: 48 }
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 28
                    Column {
                        Caption { text: "RETAILER" }
                        BoundLabel { node: "playerID"; font.pixelSize: 20; font.bold: true }
                    }
                    // The lottery keeps its balance on its board's label, and copies it here
                    // with each server reply; until the first, the board's shows.
                    Column {
                        id: balance
                        objectName: "balance"
                        readonly property bool replied: core.node("mainMoneyText").text !== ""
                        Caption { text: "BALANCE" }
                        BoundLabel {
                            node: balance.replied ? "mainMoneyText" : "mainmoneyText"
                            defaultColor: Theme.gold
                            font.pixelSize: 20
                            font.bold: true
                        }
                    }
                }
            }

            SetStrip {
                id: sets
                x: 12
                y: 62
                width: 311
                height: 676
                setNames: page.setNames
            }

            // --- the board, or the kick while a Hockey result is shown ---
            BoundPanel {
                id: camOne
                node: "camOne"
                x: sets.x + sets.width + 12
                y: 62
                width: board.width
                height: 676

                NumberBoard { id: board }

                // Each button as wide as its caption needs, the row as wide as the board.
                Row {
                    y: board.height + 6
                    spacing: 3
                    readonly property real unit: (board.width - 6 * spacing) / 603
                    BoundButton { node: "evenButtons"; caption: "Odd only"; fontSize: Theme.small; implicitWidth: 80 * parent.unit; implicitHeight: Theme.minTouch }
                    BoundButton { node: "oddButtons"; caption: "Even only"; fontSize: Theme.small; implicitWidth: 88 * parent.unit; implicitHeight: Theme.minTouch }
                    BoundButton { node: "allButtons"; caption: "Show all"; fontSize: Theme.small; implicitWidth: 80 * parent.unit; implicitHeight: Theme.minTouch }
                    BoundButton { node: "cancelBetRight"; caption: "Wipe board"; fontSize: Theme.small; implicitWidth: 100 * parent.unit; implicitHeight: Theme.minTouch }
                    BoundButton { node: "cancelbetClear"; caption: "Wipe cells"; fontSize: Theme.small; implicitWidth: 94 * parent.unit; implicitHeight: Theme.minTouch }
                    BoundButton { node: "clearFunc"; caption: "Clear bet"; variant: "danger"; fontSize: Theme.small; implicitWidth: 86 * parent.unit; implicitHeight: Theme.minTouch }
                    Item {
                        width: 75 * parent.unit
                        height: Theme.minTouch
                        BoundCheck { node: "familyTogg"; caption: "Family"; size: 24; anchors.centerIn: parent }
                    }
                }
            }

            // Word of the ticket or of a refused bet, over the game switches, never over the
            // board.
            Banner {
                node: "lowBalance"
                fallback: "Balance too low for this bet"
                tone: "#b3261e"
                x: switches.x + (switches.width - width) / 2
                y: 4
                width: 460
                height: 48
            }
            Banner {
                node: "betSent"
                textNode: "betSent/betSentText"
                x: switches.x + (switches.width - width) / 2
                y: 4
                height: 48
            }

            BoundPanel {
                id: camTwo
                node: "camTwo"
                x: camOne.x
                y: camOne.y
                width: camOne.width
                height: camOne.height
                Loader {
                    anchors.fill: parent
                    active: page.kick
                    sourceComponent: KickView {}
                }
            }

            // --- right column: clock, totals, kinds, chips, modes, the ticket, winnings ---
            Column {
                id: side
                x: camOne.x + camOne.width + 12
                y: 62
                width: canvas.width - x - 12
                spacing: 6
                readonly property real half: (width - 6) / 2

                Rectangle {
                    objectName: "drawClock"
                    width: parent.width
                    height: 80
                    radius: 14
                    color: Theme.surface
                    border.color: Theme.border
                    Column {
                        id: clock
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        Caption { text: "DRAW CLOSES IN" }
                        // The clock stops while winnings wait to be taken.
                        ClockText { font.pixelSize: 34; stopped: core.node("takeButton").usable }
                        Row {
                            spacing: 8
                            Caption { text: "DRAW AT"; anchors.verticalCenter: parent.verticalCenter }
                            BoundLabel { node: "nextDrawText"; font.pixelSize: Theme.small }
                        }
                    }
                    ClockWarning {
                        anchors.left: clock.right
                        anchors.leftMargin: 12
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                // Shares by what each holds: a count, then points and the balance of up to six
                // digits under their longer captions.
                Row {
                    spacing: 6
                    readonly property real room: side.width - 2 * spacing
                    Figure { caption: "QTY"; node: "betText"; width: parent.room * 0.26; height: 56 }
                    Figure { caption: "POINTS"; node: "betDoubleText"; tone: Theme.gold; width: parent.room * 0.35; height: 56 }
                    Figure { caption: "BALANCE"; node: "mainmoneyText"; width: parent.room * 0.39; height: 56 }
                }
                KindBar { width: side.width }
                Rectangle {
                    width: parent.width
                    height: chips.height + 14
                    radius: 14
                    color: "#10261d"
                    border.color: "#1f4d3a"
                    ChipRack { id: chips; chipSize: Theme.minTouch; anchors.centerIn: parent }
                }
                Row {
                    spacing: 6
                    BoundButton { node: "ftwo"; caption: "F2 \u00d7 rows"; fontSize: Theme.small; implicitWidth: side.half; implicitHeight: Theme.minTouch }
                    BoundButton { node: "fthree"; caption: "F3 flat"; fontSize: Theme.small; implicitWidth: side.half; implicitHeight: Theme.minTouch }
                }
                BoundPanel {
                    node: "toggleDisable"
                    width: parent.width
                    height: Theme.minTouch
                    Row {
                        spacing: 4
                        readonly property real each: (side.width - 3 * spacing) / 4
                        BoundCheck { node: "toggleDisable/twoMult"; caption: "\u00d72"; size: 26; width: parent.each }
                        BoundCheck { node: "toggleDisable/fourMult"; caption: "\u00d74"; size: 26; width: parent.each }
                        BoundCheck { node: "toggleDisable/sixMult"; caption: "\u00d76"; size: 26; width: parent.each }
                        BoundCheck { node: "toggleDisable/tenMult"; caption: "\u00d710"; size: 26; width: parent.each }
                    }
                }
                BoundButton {
                    objectName: "lotteryBetOk"
                    node: "showList"
                    caption: "Bet OK"
                    variant: "primary"
                    fontSize: 24
                    implicitWidth: side.width
                    implicitHeight: 52
                }
                Row {
                    spacing: 6
                    BoundButton { node: "advancedBetFunc"; caption: "F5 Advance"; fontSize: Theme.small; implicitWidth: side.half; implicitHeight: Theme.minTouch }
                    BoundButton { node: "advanceBetSend"; caption: "Send advance"; fontSize: Theme.small; implicitWidth: side.half; implicitHeight: Theme.minTouch }
                }
                Row {
                    spacing: 6
                    Figure { caption: "TICKET"; node: "ticketNumPrint"; wraps: true; width: (side.width - 6) * 0.47; height: 60 }
                    Figure { caption: "LAST POINTS"; node: "lastPoints"; width: (side.width - 6) * 0.53; height: 60 }
                }
                Row {
                    spacing: 6
                    Figure { caption: "WIN"; node: "result"; tone: "#56d364"; width: side.half; height: 50 }
                    Item {
                        width: side.half
                        height: 50
                        // Winnings wait here: the Take button glows, pulsing while the core
                        // plays the highlight.
                        Rectangle {
                            id: takeGlow
                            readonly property var n: core.node("takeGlow")
                            readonly property var anim: core.node("takeMoneyAnim")
                            anchors.fill: parent
                            anchors.margins: -5
                            radius: Theme.radius + 4
                            visible: n.visibleInTree
                            color: "#40f2c14e"
                            border.width: 3
                            border.color: Theme.gold
                            SequentialAnimation on opacity {
                                running: takeGlow.visible && takeGlow.anim.state === "takeMoneyHighlight"
                                loops: Animation.Infinite
                                onRunningChanged: if (!running) takeGlow.opacity = 1
                                NumberAnimation { from: 1; to: 0.35; duration: 520; easing.type: Easing.InOutSine }
                                NumberAnimation { from: 0.35; to: 1; duration: 520; easing.type: Easing.InOutSine }
                            }
                        }
                        BoundButton { node: "takeButton"; caption: "Take"; variant: "success"; fontSize: 18; anchors.fill: parent }
                    }
                }
            }

            // --- bottom bar: records, the views, the printer and leaving ---
            Rectangle {
                y: 740
                width: parent.width
                height: 60
                color: Theme.surface
                Rectangle { width: parent.width; height: 1; color: Theme.border }
                Row {
                    id: records
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    BoundButton { node: "reports"; caption: "Reports"; fontSize: Theme.small; implicitWidth: 108; implicitHeight: Theme.minTouch }
                    BoundButton { node: "accountPanel"; caption: "Account"; fontSize: Theme.small; implicitWidth: 108; implicitHeight: Theme.minTouch }
                    BoundButton { node: "resultsOpen"; caption: "Results"; fontSize: 16; implicitWidth: 108; implicitHeight: 48 }
                    BoundButton { node: "Reprint"; caption: "Reprint"; fontSize: 16; implicitWidth: 108; implicitHeight: 48 }
                }
                Row {
                    id: views
                    anchors.left: records.right
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    visible: core.node("hideButtons").visibleInTree
                    Caption { text: "VIEW"; anchors.verticalCenter: parent.verticalCenter; rightPadding: 6 }
                    Repeater {
                        model: 3
                        delegate: BoundButton {
                            required property int index
                            node: "hideButtons/" + index
                            caption: String(index + 1)
                            fontSize: Theme.small
                            implicitWidth: Theme.minTouch
                            implicitHeight: Theme.minTouch
                        }
                    }
                }
                PrinterLine {
                    room: parent.height
                    anchors.left: views.visible ? views.right : records.right
                    anchors.leftMargin: 16
                    anchors.right: exitFunc.left
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                }
                BoundButton {
                    id: exitFunc
                    node: "exitFunc"
                    caption: "Exit"
                    variant: "ghost"
                    fontSize: 16
                    implicitWidth: 108
                    implicitHeight: 48
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            // The ticket inquiry's verdict over the sets, beside the board, until it is dismissed.
            BoundPanel {
                node: "gifObj"
                anchors.fill: parent
                Item {
                    readonly property var info: core.node("ticketInfoText")
                    visible: core.node("anim").visibleInTree && info.visibleInTree && info.text !== ""
                    x: sets.x
                    y: sets.y + 120
                    width: sets.width
                    height: 200
                    Rectangle {
                        anchors.fill: parent
                        radius: 16
                        color: Theme.surface
                        border.width: 2
                        border.color: Theme.gold
                    }
                    BoundLabel {
                        node: "ticketInfoText"
                        x: 16; y: 16
                        width: parent.width - 32
                        height: 90
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        font.pixelSize: 22
                        font.bold: true
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 18
                        spacing: 12
                        BoundButton { node: "winCheck"; caption: "Done"; fontSize: 18; implicitWidth: 130; implicitHeight: 52 }
                        BoundButton { node: "gifDone"; caption: "OK"; variant: "primary"; fontSize: 18; implicitWidth: 130; implicitHeight: 52 }
                    }
                }
            }
            BoundPanel {
                node: "animationObj"
                x: camOne.x
                y: camOne.y
                width: camOne.width
                height: 60
                Rectangle { anchors.fill: parent; radius: 14; color: "#cc1d3557" }
                Text {
                    anchors.centerIn: parent
                    text: "Draw in progress\u2026"
                    color: Theme.text
                    font.family: Theme.family
                    font.pixelSize: 22
                    font.bold: true
                }
            }

            // --- panels over the sets ---
            AdvancePanel { area: canvas.sheetArea }
            LotteryResults { area: canvas.sheetArea }
            ReprintSheet { panel: "rePrintObj"; area: canvas.sheetArea }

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
                Text {
                    anchors.centerIn: parent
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
