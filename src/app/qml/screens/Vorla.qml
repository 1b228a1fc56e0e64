import QtQuick
import "../controls"

// The Vorla edition of the number lottery: twenty lettered sets, straight bets only.
LotteryScreen {
    objectName: "Vorla"
    title: "Vorla"
    setNames: ["A", "B", "C", "D", "E", "F", "G", "H", "I", "J",
               "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T"]
    otherEdition: "Hockey"
}
