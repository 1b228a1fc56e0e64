import QtQuick
import "../controls"

// The Hockey edition of the number lottery: ten numbered sets, five bet kinds, and the result
// shown with the kick.
LotteryScreen {
    objectName: "Hockey"
    title: "Hockey"
    setNames: ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9"]
    otherEdition: "Vorla"
    kick: true
}
