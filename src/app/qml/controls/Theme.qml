pragma Singleton
import QtQuick

// Colours, sizes and type of every page, in one place.
QtObject {
    readonly property color background: "#0d1117"
    readonly property color backgroundDeep: "#080b10"
    readonly property color surface: "#161b22"
    readonly property color surfaceRaised: "#1f2630"
    readonly property color field: "#0f141a"
    readonly property color border: "#2d3642"
    readonly property color text: "#e6edf3"
    readonly property color textMuted: "#8b98a5"
    readonly property color accent: "#2f81f7"
    readonly property color accentPressed: "#1f6fe0"
    readonly property color gold: "#f2c14e"
    readonly property color success: "#238636"
    readonly property color danger: "#e5484d"
    readonly property color warning: "#f5a524"
    readonly property color focus: "#79c0ff"

    readonly property int touch: 64
    // The smallest control a fingertip hits without fail.
    readonly property int minTouch: 48
    readonly property int radius: 10
    readonly property int gap: 16
    readonly property int margin: 32

    readonly property int small: 16
    readonly property int body: 20
    readonly property int large: 26
    readonly property int title: 36
    readonly property int figure: 44
    readonly property string family: "DejaVu Sans"
    readonly property string mono: "DejaVu Sans Mono"
}
