#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Task.h"
#include "server/GameRecords.h"
#include "server/SaveTicketForm.h"
#include "server/ServerCall.h"

namespace dd {

// Which server a game talks to. The Card-16 and Horse Game servers envelope their lists; the
// Football Game and lottery servers send bare lists and plain objects.
enum class GameServerKind { Card16, HorseGame, FootballGame, Lottery };

// The calls of one game server: how each request is built, which reply style it has, which
// failure policy it follows, and which row the caller gets. Acting on a reply is the caller's.
// The object must outlive the tasks it returns.
class GameServer {
  public:
    // Calls go to the login state's base for the kind, read at each call: `url` for the lottery,
    // `urlFour` for the chip-board games.
    GameServer(ServerContext& context, GameServerKind kind);
    // Calls go to a fixed base (the results server's results by date).
    GameServer(ServerContext& context, GameServerKind kind, std::string fixedBase);

    GameServerKind kind() const { return kind_; }
    bool envelopes() const;
    std::string base() const;

    // Element 0 of the reply; empty when the call ends without one.
    Task<std::optional<balanceclass>> balance();
    // The whole list, newest first; empty when it has no element 0 to carry the draw state.
    // Card-16 and Horse Game only.
    Task<std::optional<lastfiveObj>> lastResults();
    // Football Game only.
    Task<std::optional<lastfiveObjFootball>> lastResultFootball();
    // Lottery only.
    Task<std::optional<lastfiveObjLottery>> lastResultLottery();
    // The new number, whichever form the server sends it in.
    Task<std::optional<std::string>> ticketNumber();
    // The form is read at once; the task holds only the request built from it.
    Task<std::optional<resultInfo>> saveTicket(const SaveTicketForm& form);
    // Unchecked: ends when the request completes, whatever its outcome.
    Task<> take(float winnings);
    // Card-16 and Horse Game: the claim of the last ticket. Unchecked.
    Task<std::optional<claimPoints>> claimByTicket(std::string ticketNumber);
    // Football Game and lottery: the claim of the winnings. Unchecked.
    Task<std::optional<claimPointsFootball>> claimByWinnings(float winnings);
    Task<std::optional<cancelBetclass>> deleteLastTicket(std::string ticketNumber);
    // Every draw of the day, possibly none. The texts are the selectors' option texts.
    Task<std::optional<resultsApi>> resultsByDate(std::string year, std::string month,
                                                  std::string day);
    // Card-16 and Horse Game only.
    Task<std::optional<scanclass>> ticketDetails(std::string ticketNumber);
    // Football Game only.
    Task<std::optional<scanclassFootball>> ticketDetailsFootball(std::string ticketNumber);

  private:
    Task<std::optional<resultInfo>> sendTicket(HttpRequest request);
    // Keeps how far the device's clock is from the server's time in a draw-state reply.
    void noteServerTime(const std::string& serverTime);
    const std::string& retailerId() const;
    // The wrapping key of a bare list on servers that send bare lists; none on the others.
    std::string bareListKey(std::string key) const;
    template <typename Record>
    Task<std::optional<Record>> send(HttpRequest request, FailurePolicy policy,
                                     std::string bareKey);

    ServerContext& context_;
    GameServerKind kind_;
    std::optional<std::string> fixedBase_;
};

// A ticket counts as saved unless the server says exactly "False".
bool ticketSaved(const resultInfo& reply);

// The winnings from a reported win: nearest whole number, halves to the even one.
float roundHalfToEven(float value);

// A whole decimal number, spaces around it and a sign allowed; anything else is empty.
std::optional<int> parseWholeNumber(std::string_view text);
std::string withoutCommas(std::string_view text);
// A result as the servers write it, commas between its digits ("1,2" is 12).
std::optional<int> resultNumber(std::string_view text);
// The winning cell of a day's result: its characters 4 and 5.
std::optional<int> winningIndex(std::string_view result);

}  // namespace dd
