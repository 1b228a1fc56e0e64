import QtQuick
import QtQuick.Window
import "controls"

// The terminal's window: the page of the open screen, and the keys the screens listen to.
Window {
    id: window
    property bool windowed: false

    // Full screen takes the screen's size from the window manager; a counter's bare X server
    // (a kiosk) has none, so the window asks for the screen's size itself.
    width: windowed ? 1280 : Screen.width
    height: windowed ? 800 : Screen.height
    minimumWidth: 800
    minimumHeight: 600
    visible: true
    visibility: windowed ? Window.Windowed : Window.FullScreen
    title: "DrawDesk"
    color: Theme.background

    Item {
        objectName: "keys"
        anchors.fill: parent
        focus: true

        // Function keys, arrows, letters and space belong to the screen, unless a text field
        // is taking them.
        Keys.onPressed: (event) => {
            const holder = window.activeFocusItem
            if (holder && holder.isTextField === true) return
            if (core.keyPressed(event.key)) event.accepted = true
        }

        Loader {
            id: page
            objectName: "page"
            anchors.fill: parent
            focus: true
            source: pages.pageFor(core.screenName)
        }
    }
}
