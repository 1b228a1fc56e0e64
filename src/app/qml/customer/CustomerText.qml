import QtQuick
import "../controls"

// Large type on the customer display: a label node of the customer display's tree, or any text.
Text {
    property string node
    property real size: 48
    text: node !== "" ? customer.node(node).text : ""
    color: Theme.text
    font.family: Theme.family
    font.pixelSize: size
    font.bold: true
    elide: Text.ElideRight
}
