#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dd::backoffice {

// A retailer's newest tickets of each game, kept in their balances row (which every sale
// writes anyway, through its ledger entry), so that neither the last ticket a terminal shows
// nor the one it may take back needs an index of every ticket by retailer. The text is a JSON
// object of game to [newest, newest live, the live one before it], each a number or null.
class LastTickets {
  public:
    struct OfGame {
        std::optional<std::string> newest;
        std::optional<std::string> live;
        std::optional<std::string> previousLive;
        bool operator==(const OfGame&) const = default;
    };

    // nullopt when the text is not in that form.
    static std::optional<LastTickets> parse(std::string_view text);
    // Throws StorageError when a number or game is not UTF-8 (any text an older build kept).
    std::string text() const;

    OfGame of(std::string_view game) const;
    // Every game the retailer has sold a ticket of.
    std::vector<std::string> games() const;
    // A ticket sold: the newest, and the newest live one.
    void sold(std::string_view game, std::string_view number);
    // The newest ticket, which was live, taken back: the live one before it is the newest live
    // one again. The one before that is not kept, nor needed: only the newest ticket may be
    // taken back, and the next sale is the newest then.
    void newestDeleted(std::string_view game);

  private:
    std::map<std::string, OfGame, std::less<>> games_;
};

}  // namespace dd::backoffice
