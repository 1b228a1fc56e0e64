import QtQuick
import QtQuick.Window
import "controls"
import "customer"
import "presentations"

// The customer-facing window: what the customer across the counter reads from two metres, the
// game, its clock and last result, the bet being laid with its stake, the sold ticket and the
// winnings, and the result presentation when it runs. It shows the customer display's nodes
// (`customer`) and, for the presentation, the open screen's own (`core`); it takes no input.
// Which screen it is on, and when it shows, is the window code's.
Window {
    id: window
    objectName: "customerDisplay"
    flags: Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus
    visible: false
    title: "DrawDesk customer display"
    color: Theme.backgroundDeep

    readonly property string view: customer.node("view").text
    readonly property string presentation: customer.node("presentation").text
    // Type scales with the screen, so the figures stay readable across the shop.
    readonly property real unit: Math.max(8, Math.min(width / 16, height / 10))

    CustomerText {
        anchors.centerIn: parent
        visible: window.view === "idle"
        text: "DrawDesk"
        size: window.unit * 1.6
        color: Theme.textMuted
    }

    Item {
        anchors.fill: parent
        anchors.margins: window.unit * 0.5
        // Makes way for the race or the kick while one runs.
        visible: window.view !== "idle" && window.presentation === ""

        Column {
            id: left
            width: parent.width * 0.55
            spacing: window.unit * 0.3
            CustomerText { node: "game"; size: window.unit; color: Theme.gold }
            CustomerText { node: "drawClock"; size: window.unit * 1.8; font.family: Theme.mono }
            Row {
                spacing: window.unit * 0.4
                Image {
                    readonly property string picture: customer.node("resultPicture").picture
                    visible: picture !== ""
                    width: window.unit * 1.6
                    height: width * 1.4
                    source: visible ? Qt.resolvedUrl("assets/" + picture + ".svg") : ""
                    sourceSize: Qt.size(width, height)
                    fillMode: Image.PreserveAspectFit
                }
                CustomerText { node: "lastResult"; size: window.unit * 0.8 }
            }
            CustomerText {
                readonly property string won: customer.node("winnings").text
                visible: won !== ""
                text: "You win " + won
                size: window.unit * 1.1
                color: Theme.gold
            }
        }

        Column {
            anchors.left: left.right
            anchors.right: parent.right
            spacing: window.unit * 0.2
            CustomerText {
                readonly property string stake: customer.node("stake").text
                text: "Stake " + (stake === "" ? "0" : stake)
                size: window.unit * 0.9
            }
            Repeater {
                model: customer.node("bet").rowCount
                delegate: Row {
                    required property int index
                    spacing: window.unit * 0.4
                    CustomerText {
                        node: "bet/" + index + "/name"
                        size: window.unit * 0.6
                        width: window.unit * 3
                    }
                    CustomerText {
                        node: "bet/" + index + "/amount"
                        size: window.unit * 0.6
                        color: Theme.gold
                    }
                }
            }
            Column {
                visible: customer.node("sale").visibleInTree
                spacing: window.unit * 0.1
                CustomerText { node: "sale/saleText"; size: window.unit * 0.8; color: Theme.success }
                CustomerText { node: "sale/ticketNumber"; size: window.unit * 0.8; font.family: Theme.mono }
            }
        }
    }

    // The retailer's own presentation of the result, drawn again from the same nodes: the
    // Football Game's kick (3D where it renders), the Hockey kick, the horse race. Each only
    // over its own screen's nodes: the customer's tree follows a screen change a frame later.
    readonly property string screen: core.screenName
    Loader {
        anchors.fill: parent
        active: window.presentation === "kick" && (window.screen === "FootballGame" || window.screen === "Hockey")
        sourceComponent: window.screen === "FootballGame" ? footballKick : hockeyKick
    }
    Component {
        id: footballKick
        KickPresentation { reportsSpinEnd: false }
    }
    Component {
        id: hockeyKick
        KickView { reportsSpinEnd: false }
    }
    Loader {
        anchors.fill: parent
        active: window.presentation === "race" && window.screen === "HorseGame"
        sourceComponent: RaceView { controls: false }
    }
}
