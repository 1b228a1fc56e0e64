import QtQuick
import "../controls"

// The page every chip-board game shares, on a 1280 x 800 canvas scaled to the screen: the
// top bar, the instruction line, the board's frame, the draw clock and figures, the chip tray,
// the ticket actions and the ticket check, the bottom bar, and the panels that open over it.
// A game gives its cells and groups as children (laid out in the board's area), what stays
// bright over the closed board as `overlay`, and what differs as properties.
Item {
    id: page
    property string title
    // The screen's own name.
    property string game
    // The tray's chips: button node, value and highlight ring of each, left to right.
    property var chips: []
    property int boardWidth: 710
    property int boardHeight: 568
    // The last result's picture beside the clock, and the shape of the results' pictures.
    property int resultWidth: 62
    property int resultHeight: 86
    property real resultAspect: 13 / 9
    // Where "BOARD CLOSED" is written on the closed board, in the board area; none if empty.
    property rect closedLabel
    // The cell item of a board index, for the held cell's amount bubble.
    property var cellAt: function(index) { return null }
    readonly property alias tray: chipTray
    default property alias board: boardArea.data
    property alias overlay: overlayArea.data

    Rectangle { anchors.fill: parent; color: Theme.backgroundDeep }

    BoundSafeArea {
        id: safe

        Item {
            id: canvas
            width: 1280
            height: 800
            anchors.centerIn: parent
            scale: Math.min(safe.width / width, safe.height / height)
            // The panels dock over the right column under the draw clock.
            readonly property rect sheetArea: Qt.rect(side.x, side.y + clock.height + 10, side.width,
                                                      height - side.y - clock.height - 22)

            Rectangle { anchors.fill: parent; color: Theme.background }

            GameBar {
                width: parent.width
                title: page.title
                game: page.game
            }

            InstructionStrip {
                x: 24
                y: 88
                width: boardFrame.width
            }

            Rectangle {
                id: boardFrame
                objectName: "board"
                x: 24
                y: 144
                width: page.boardWidth
                height: page.boardHeight
                radius: 16
                color: Theme.surface
                border.color: Theme.border

                Item {
                    id: boardArea
                    x: 12
                    y: 12
                    width: parent.width - 24
                    height: parent.height - 24
                }
            }

            // After a result: a quiet frame round the board until the glow is stopped.
            Rectangle {
                anchors.fill: boardFrame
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
                anchors.fill: boardFrame
                radius: boardFrame.radius
                visible: core.node("touchDisable").visibleInTree
                color: "#8c080b10"
                MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
                Text {
                    visible: page.closedLabel.width > 0
                    x: boardArea.x + page.closedLabel.x
                    y: boardArea.y + page.closedLabel.y
                    width: page.closedLabel.width
                    height: page.closedLabel.height
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: "BOARD\nCLOSED"
                    color: Theme.textMuted
                    font.family: Theme.family
                    font.pixelSize: Theme.small
                    font.bold: true
                    font.letterSpacing: 1.2
                }
            }

            Item {
                id: overlayArea
                x: boardFrame.x + boardArea.x
                y: boardFrame.y + boardArea.y
                width: boardArea.width
                height: boardArea.height
            }

            // Over the instruction line, never over the board.
            BetSentBanner {
                x: 24
                y: 88
                width: boardFrame.width
                height: 44
            }

            PreviewBubble {
                id: bubble
                target: page.cellAt(Math.round(bubble.n.posX)) ?? null
            }

            // --- right column: clock, figures, chips, actions, ticket check ---
            Item {
                id: side
                x: boardFrame.x + boardFrame.width + 24
                y: 88
                width: canvas.width - x - 24
                height: 624

                DrawClock {
                    id: clock
                    width: parent.width
                    resultWidth: page.resultWidth
                    resultHeight: page.resultHeight
                }
                StakeFigures {
                    id: figures
                    y: clock.height + 10
                    width: parent.width
                }
                ChipTray {
                    id: chipTray
                    y: figures.y + figures.height + 10
                    width: parent.width
                    chips: page.chips
                }
                TicketActions {
                    id: actions
                    y: chipTray.y + chipTray.height + 10
                    width: parent.width
                }
                InquiryBox {
                    y: actions.y + actions.height + 10
                    width: parent.width
                    height: parent.height - y
                    resultAspect: page.resultAspect
                }
            }

            RecordsBar {
                y: 728
                width: parent.width
            }

            // --- panels over the page ---
            ReprintSheet { panel: "reprintObj"; area: canvas.sheetArea; coversStatus: true }
            ResultsPanel { resultAspect: page.resultAspect; area: canvas.sheetArea }
            VerdictPanel { area: canvas.sheetArea }
            AccountPanel {}
            ReconnectOverlay { anchors.fill: parent }
        }
    }
}
