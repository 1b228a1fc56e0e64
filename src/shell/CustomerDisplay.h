#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Node.h"

namespace dd {

class Runtime;
class Settings;
struct AppState;

// What the customer-facing screen shows, as a node tree of its own: the game being played, its
// draw clock and last result, the bet being laid with its stake, "Ticket Saved" with the ticket
// number once a sale is through, the winnings, and which result presentation is running. Every
// frame it copies these from the nodes of the retailer's open screen and the last sale: it
// decides nothing, calls no server and changes nothing of the screen it reads. Drawing it (and
// the presentations, from the open screen's own nodes) is the front end's.
//
// Nodes: `view` ("idle", "chipboard" or "lottery"), `game`, `drawClock`, `lastResult` (the
// lottery's result text), `resultPicture` (a chip-board game's result picture), the rows `bet`
// (each `name` and `amount`, the cells that carry an amount, in board order), `stake`, the group
// `sale` (`saleText`, `ticketNumber`; shown while the open screen shows its sale), `winnings`
// (empty without), `presentation` ("kick", "race" or empty).
class CustomerDisplay {
  public:
    static constexpr const char* kSetting = "display.customer";

    // The screen number that display.customer names; nullopt when it is unset, "off" or not a
    // whole number from 0 up.
    static std::optional<int> screenNumber(const Settings& settings);

    // Refreshed at the end of every frame of the runtime from then on.
    CustomerDisplay(Runtime& runtime, const AppState& state);
    CustomerDisplay(const CustomerDisplay&) = delete;
    CustomerDisplay& operator=(const CustomerDisplay&) = delete;
    ~CustomerDisplay();

    const Node& root() const { return root_; }
    void refresh();

  private:
    using BetLines = std::vector<std::pair<std::string, std::string>>;
    void showBet(const BetLines& lines);

    Runtime& runtime_;
    const AppState& state_;
    std::uint64_t poller_ = 0;
    Node root_;
    Node& view_;
    Node& game_;
    Node& drawClock_;
    Node& lastResult_;
    Node& resultPicture_;
    Node& bet_;
    Node& stake_;
    Node& sale_;
    Node& ticketNumber_;
    Node& winnings_;
    Node& presentation_;
    BetLines shownBet_;
};

}  // namespace dd
