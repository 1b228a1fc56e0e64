import QtQuick
import "../controls"

// The reports screen: the cash summary and the summarized ledger of a date range as a table of
// days with a chart of sales and winnings per day, printing of the report loaded last, and the
// password tab (change of password, sending points with the PIN). Drawn on a 1280 x 800 canvas
// scaled to the screen.
Item {
    id: page
    objectName: "Reports"

    Rectangle { anchors.fill: parent; color: Theme.background }

    // One table of report rows: a caption per column, the row labels it shows in that order.
    component ReportTable: Item {
        id: table
        property string rows
        property var columns: []
        readonly property var container: core.node(rows)
        readonly property var unused: ["Ticket", "status", "qty", "points", "drawpoints",
                                       "DrawDate", "amount", "drawtime", "ID"].filter(
                                           name => !columns.some(c => c[0] === name))
        readonly property real columnWidth: width / Math.max(1, columns.length)
        Row {
            id: header
            Repeater {
                model: table.columns
                delegate: Text {
                    required property var modelData
                    width: table.columnWidth
                    leftPadding: 12
                    text: modelData[1]
                    color: Theme.textMuted
                    font.family: Theme.family
                    font.pixelSize: Theme.small
                    font.bold: true
                }
            }
        }
        Rectangle {
            anchors.top: header.bottom
            anchors.topMargin: 6
            width: parent.width
            anchors.bottom: parent.bottom
            radius: Theme.radius
            color: Theme.field
            border.color: Theme.border
            BoundPanel {
                node: table.rows
                anchors.fill: parent
                Flickable {
                    anchors.fill: parent
                    anchors.margins: 4
                    contentHeight: rowColumn.height
                    clip: true
                    Column {
                        id: rowColumn
                        width: parent.width
                        Repeater {
                            model: table.container.rowCount
                            delegate: Rectangle {
                                id: rowItem
                                required property int index
                                readonly property string path: table.rows + "/" + index
                                width: rowColumn.width
                                height: 48
                                color: index % 2 ? "transparent" : Theme.surfaceRaised
                                radius: 6
                                Row {
                                    anchors.verticalCenter: parent.verticalCenter
                                    Repeater {
                                        model: table.columns
                                        delegate: BoundLabel {
                                            required property var modelData
                                            node: rowItem.path + "/" + modelData[0]
                                            width: table.columnWidth
                                            leftPadding: 12
                                            elide: Text.ElideNone
                                            fontSizeMode: Text.HorizontalFit
                                            minimumPixelSize: 16
                                        }
                                    }
                                }
                                // The labels this report leaves as the template has them.
                                Repeater {
                                    model: table.unused
                                    delegate: BoundLabel {
                                        required property var modelData
                                        node: rowItem.path + "/" + modelData
                                        visible: false
                                    }
                                }
                                BoundButton { node: rowItem.path + "/claimButton"; visible: false }
                            }
                        }
                    }
                }
            }
        }
    }

    Item {
        id: safe
        anchors.fill: parent
        BoundSafeArea { id: safeArea }

        Item {
            id: canvas
            width: 1280
            height: 800
            x: safeArea.x + (safeArea.width - width * scale) / 2
            y: safeArea.y + (safeArea.height - height * scale) / 2
            transformOrigin: Item.TopLeft
            scale: Math.min(safeArea.width / width, safeArea.height / height)

            TopBar {
                id: bar
                width: parent.width
                title: "Reports"
                BoundButton { node: "PrintFiles"; caption: "Print report"; variant: "primary"; implicitWidth: 200; implicitHeight: 56 }
                BoundButton { node: "closeTab"; caption: "Start over"; variant: "ghost"; implicitWidth: 180; implicitHeight: 56 }
                BoundButton { node: "backToGame"; caption: "Back to game"; variant: "ghost"; implicitWidth: 200; implicitHeight: 56 }
            }

            Row {
                id: tabs
                x: 32
                y: 104
                spacing: 10
                BoundButton { node: "resultPanel"; caption: "Cash summary"; implicitWidth: 200; implicitHeight: 56 }
                BoundButton { node: "claimtPanel"; caption: "Ledger"; implicitWidth: 150; implicitHeight: 56 }
                BoundButton { node: "passwordPanel"; caption: "Password & transfer"; implicitWidth: 260; implicitHeight: 56 }
                BoundButton { node: "shiftPanel"; caption: "Shift"; implicitWidth: 130; implicitHeight: 56 }
            }

            BoundPanel {
                node: "dates"
                x: 32
                y: 176
                width: 1216
                height: 64
                Row {
                    spacing: 10
                    Text { text: "From"; width: 60; height: 56; verticalAlignment: Text.AlignVCenter; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.body }
                    BoundDropdown { node: "dates/day"; implicitWidth: 100; implicitHeight: 56 }
                    BoundDropdown { node: "dates/month"; implicitWidth: 100; implicitHeight: 56 }
                    BoundDropdown { node: "dates/year"; implicitWidth: 100; implicitHeight: 56 }
                    Text { text: "To"; width: 50; height: 56; horizontalAlignment: Text.AlignRight; rightPadding: 10; verticalAlignment: Text.AlignVCenter; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.body }
                    BoundDropdown { node: "dates/dayTwo"; implicitWidth: 100; implicitHeight: 56 }
                    BoundDropdown { node: "dates/monthTwo"; implicitWidth: 100; implicitHeight: 56 }
                    BoundDropdown { node: "dates/yearTwo"; implicitWidth: 100; implicitHeight: 56 }
                    Item { width: 16; height: 1 }
                    BoundButton { node: "ledger"; caption: "Load ledger"; implicitWidth: 190; implicitHeight: 56 }
                }
            }

            BoundPanel {
                node: "result_tab"
                x: 32
                y: 256
                width: 780
                height: 400
                ReportTable {
                    anchors.fill: parent
                    rows: "result_tab/claimPanelone"
                    columns: [["Ticket", "Date"], ["qty", "Tickets"], ["points", "Winnings"],
                              ["status", "Commission"], ["drawpoints", "Net"]]
                }
            }
            BoundPanel {
                node: "claimTab"
                x: 32
                y: 256
                width: 780
                height: 400
                ReportTable {
                    anchors.fill: parent
                    rows: "claimTab/claimPanelTwo"
                    columns: [["Ticket", "Date"], ["status", "Sales"], ["qty", "Purchase"],
                              ["points", "Commission"], ["drawpoints", "Winnings"],
                              ["drawtime", "Net day"], ["amount", "Net to pay"]]
                }
            }

            // Sales and winnings per day, from the rows of the report loaded last.
            Rectangle {
                id: chartBox
                x: 832
                y: 256
                width: 416
                height: 400
                visible: !core.node("passwordChange").visibleInTree && !core.node("shiftTab").visibleInTree
                radius: Theme.radius
                color: Theme.surface
                border.color: Theme.border
                readonly property var rows: core.node("chart")
                Text {
                    x: 16; y: 12
                    text: "Sales and winnings per day"
                    color: Theme.text
                    font.family: Theme.family
                    font.pixelSize: Theme.body
                    font.bold: true
                }
                Row {
                    x: 16; y: 44
                    spacing: 16
                    Row { spacing: 6; Rectangle { width: 16; height: 16; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter } Text { text: "Sales"; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.small } }
                    Row { spacing: 6; Rectangle { width: 16; height: 16; color: Theme.gold; anchors.verticalCenter: parent.verticalCenter } Text { text: "Winnings"; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.small } }
                }
                BoundPanel {
                    node: "chart"
                    x: 16
                    y: 76
                    width: parent.width - 32
                    height: parent.height - 92
                    // The figures of every day, read from the rows' labels.
                    property var figures: {
                        const list = []
                        for (let i = 0; i < chartBox.rows.rowCount; ++i) {
                            list.push({ day: core.node("chart/" + i + "/day").text,
                                        sales: Number(core.node("chart/" + i + "/sales").text),
                                        winnings: Number(core.node("chart/" + i + "/winnings").text) })
                        }
                        return list
                    }
                    onFiguresChanged: plot.requestPaint()
                    Canvas {
                        id: plot
                        anchors.fill: parent
                        onPaint: {
                            const ctx = getContext("2d")
                            ctx.reset()
                            const days = parent.figures
                            if (days.length === 0) return
                            let top = 1
                            for (const d of days) top = Math.max(top, Math.abs(d.sales), Math.abs(d.winnings))
                            const slot = width / days.length
                            const bar = Math.max(1, slot * 0.38)
                            const base = height - 4
                            for (let i = 0; i < days.length; ++i) {
                                const x = i * slot + slot * 0.1
                                ctx.fillStyle = Theme.accent
                                const hs = (base - 4) * Math.abs(days[i].sales) / top
                                ctx.fillRect(x, base - hs, bar, hs)
                                ctx.fillStyle = Theme.gold
                                const hw = (base - 4) * Math.abs(days[i].winnings) / top
                                ctx.fillRect(x + bar, base - hw, bar, hw)
                            }
                            ctx.fillStyle = Theme.border
                            ctx.fillRect(0, base, width, 2)
                        }
                    }
                    Repeater {
                        model: chartBox.rows.rowCount
                        delegate: Item {
                            required property int index
                            BoundLabel { node: "chart/" + index + "/day"; visible: false }
                            BoundLabel { node: "chart/" + index + "/sales"; visible: false }
                            BoundLabel { node: "chart/" + index + "/winnings"; visible: false }
                        }
                    }
                }
            }

            Row {
                x: 32
                y: 672
                spacing: 24
                visible: !core.node("passwordChange").visibleInTree && !core.node("shiftTab").visibleInTree
                BoundToggle { node: "allticket"; caption: "All days" }
                BoundToggle { node: "winticket"; caption: "Winnings first" }
                BoundPanel {
                    node: "allHeader"
                    width: 420; height: Theme.touch
                    Text { anchors.verticalCenter: parent.verticalCenter; text: "Every day of the range with entries"; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.body }
                }
                BoundPanel {
                    node: "winHeader"
                    width: 420; height: Theme.touch
                    Text { anchors.verticalCenter: parent.verticalCenter; text: "Read the winnings column first"; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.body }
                }
            }

            // This terminal's tickets of the range beside the back office's, differences marked.
            BoundPanel {
                id: shift
                node: "shiftTab"
                x: 32
                y: 176
                width: 1216
                height: 600
                readonly property var rows: core.node("shiftTab/shiftRows")
                readonly property var columns: [["number", "Ticket", 170], ["game", "Game", 110],
                                                ["draw", "Draw", 90], ["terminalStake", "Here", 100],
                                                ["officeStake", "Back office", 140], ["win", "Win", 90],
                                                ["paid", "Paid", 70], ["deleted", "Deleted", 120],
                                                ["mark", "Difference", 310]]
                // The shift's own range: a new month starts on its 1st.
                BoundPanel {
                    node: "shiftTab/reports"
                    width: parent.width
                    height: 64
                    Row {
                        spacing: 10
                        Text { text: "From"; width: 60; height: 56; verticalAlignment: Text.AlignVCenter; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.body }
                        BoundDropdown { node: "shiftTab/reports/day"; implicitWidth: 100; implicitHeight: 56 }
                        BoundDropdown { node: "shiftTab/reports/month"; implicitWidth: 100; implicitHeight: 56 }
                        BoundDropdown { node: "shiftTab/reports/year"; implicitWidth: 100; implicitHeight: 56 }
                        Text { text: "To"; width: 50; height: 56; horizontalAlignment: Text.AlignRight; rightPadding: 10; verticalAlignment: Text.AlignVCenter; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.body }
                        BoundDropdown { node: "shiftTab/reports/dayTwo"; implicitWidth: 100; implicitHeight: 56 }
                        BoundDropdown { node: "shiftTab/reports/monthTwo"; implicitWidth: 100; implicitHeight: 56 }
                        BoundDropdown { node: "shiftTab/reports/yearTwo"; implicitWidth: 100; implicitHeight: 56 }
                        Item { width: 16; height: 1 }
                        BoundButton { node: "shiftTab/load"; caption: "Load shift"; implicitWidth: 190; implicitHeight: 56 }
                    }
                }
                Row {
                    id: shiftHeader
                    y: 80
                    Repeater {
                        model: shift.columns
                        delegate: Text {
                            required property var modelData
                            width: modelData[2]
                            leftPadding: 10
                            text: modelData[1]
                            color: Theme.textMuted
                            font.family: Theme.family
                            font.pixelSize: Theme.small
                            font.bold: true
                        }
                    }
                }
                Rectangle {
                    y: shiftHeader.y + shiftHeader.height + 6
                    width: parent.width
                    height: 420
                    radius: Theme.radius
                    color: Theme.field
                    border.color: Theme.border
                    BoundPanel {
                        node: "shiftTab/shiftRows"
                        anchors.fill: parent
                        Flickable {
                            anchors.fill: parent
                            anchors.margins: 4
                            contentHeight: shiftColumn.height
                            clip: true
                            Column {
                                id: shiftColumn
                                width: parent.width
                                Repeater {
                                    model: shift.rows.rowCount
                                    delegate: Rectangle {
                                        id: shiftRow
                                        required property int index
                                        readonly property string path: "shiftTab/shiftRows/" + index
                                        readonly property bool differs: core.node(path + "/mark").text !== ""
                                        width: shiftColumn.width
                                        height: 48
                                        radius: 6
                                        color: differs ? "#3a2a12" : index % 2 ? "transparent" : Theme.surfaceRaised
                                        Row {
                                            anchors.verticalCenter: parent.verticalCenter
                                            Repeater {
                                                model: shift.columns
                                                delegate: BoundLabel {
                                                    required property var modelData
                                                    node: shiftRow.path + "/" + modelData[0]
                                                    width: modelData[2]
                                                    leftPadding: 10
                                                    color: modelData[0] === "mark" ? Theme.warning : Theme.text
                                                    elide: Text.ElideNone
                                                    fontSizeMode: Text.HorizontalFit
                                                    minimumPixelSize: 16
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
                    y: 550
                    spacing: 24
                    Text { text: "Total here"; height: 40; verticalAlignment: Text.AlignVCenter; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.body }
                    BoundLabel { node: "shiftTab/terminalTotal"; width: 160; height: 40; font.bold: true; elide: Text.ElideNone; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 16 }
                    Text { text: "At the back office"; height: 40; verticalAlignment: Text.AlignVCenter; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.body }
                    BoundLabel { node: "shiftTab/officeTotal"; width: 160; height: 40; font.bold: true; elide: Text.ElideNone; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 16 }
                    Text { text: "Differences"; height: 40; verticalAlignment: Text.AlignVCenter; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.body }
                    BoundLabel { node: "shiftTab/differences"; width: 100; height: 40; font.bold: true; color: Theme.warning; elide: Text.ElideNone }
                }
            }

            BoundPanel {
                node: "passwordChange"
                x: 32
                y: 176
                width: 1216
                height: 600
                Rectangle { anchors.fill: parent; radius: 16; color: Theme.surface; border.color: Theme.border }
                Column {
                    x: 28; y: 24
                    spacing: 14
                    Text { text: "Change of password"; color: Theme.text; font.family: Theme.family; font.pixelSize: Theme.large; font.bold: true }
                    BoundTextInput { node: "passwordChange/oldPassword"; placeholder: "Current password"; password: true; implicitWidth: 520 }
                    BoundTextInput { node: "passwordChange/newPassword"; placeholder: "New password"; password: true; implicitWidth: 520 }
                    BoundTextInput { node: "passwordChange/confirmPassword"; placeholder: "New password again"; password: true; implicitWidth: 520; onSubmitted: core.click("passwordChange/updatePassword") }
                    Row {
                        spacing: 12
                        BoundButton { node: "passwordChange/updatePassword"; caption: "Change password"; variant: "primary"; implicitWidth: 260 }
                        BoundButton { node: "passwordChange/resetPassword"; caption: "Clear"; variant: "ghost"; implicitWidth: 150 }
                    }
                    BoundLabel { node: "passwordChange/passResult"; width: 520; height: 40; color: Theme.warning; elide: Text.ElideNone; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 16 }
                }
                Column {
                    x: 640; y: 24
                    spacing: 14
                    Text { text: "Send points to a retailer"; color: Theme.text; font.family: Theme.family; font.pixelSize: Theme.large; font.bold: true }
                    Row {
                        spacing: 10
                        Text { text: "Balance"; height: 40; verticalAlignment: Text.AlignVCenter; color: Theme.textMuted; font.family: Theme.family; font.pixelSize: Theme.body }
                        BoundLabel { node: "passwordChange/pointsID"; width: 300; height: 40; color: Theme.gold; font.pixelSize: Theme.large; font.bold: true; elide: Text.ElideNone; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 16 }
                    }
                    BoundTextInput { node: "passwordChange/sponsorID"; placeholder: "Retailer id"; implicitWidth: 520 }
                    BoundTextInput { node: "passwordChange/points"; placeholder: "Points"; implicitWidth: 520 }
                    BoundTextInput { node: "passwordChange/pin"; placeholder: "PIN (your password)"; password: true; implicitWidth: 520; onSubmitted: core.click("passwordChange/transferPoints") }
                    BoundButton { node: "passwordChange/transferPoints"; caption: "Send points"; variant: "primary"; implicitWidth: 260 }
                    BoundLabel { node: "passwordChange/responseText"; width: 520; height: 40; color: Theme.warning; elide: Text.ElideNone; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 16 }
                }
            }
        }
    }
}
