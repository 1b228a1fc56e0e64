#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/cache/ReplyMemo.h"
#include "backoffice/core/TimeZone.h"
#include "backoffice/draws/DrawEngine.h"
#include "backoffice/draws/GameDefinition.h"
#include "backoffice/http/Router.h"
#include "backoffice/roles/SessionGuard.h"
#include "backoffice/storage/Storage.h"

namespace dd::backoffice {

// What the draw endpoints of every game server share: the session check, the draw state a
// last-result reply shows, ticket numbers, the draws of a day and the fields their rows have in
// common. How a result reads, and each reply's form, are the game kind's.
class DrawEndpoints {
  public:
    DrawEndpoints(const DrawEndpoints&) = delete;
    DrawEndpoints& operator=(const DrawEndpoints&) = delete;

  protected:
    using Json = nlohmann::ordered_json;

    // Rows of a last-result reply: the newest draw with the state, then earlier draws.
    static constexpr std::size_t kShownResults = 10;

    struct DrawState {
        DrawStorage::Draw open;
        std::int64_t now = 0;
        DrawStorage::RetailerState retailer;
        // Newest first, as many as the record of recent results holds. Shared and never
        // changed: the same pointer holds the same results.
        std::shared_ptr<const std::vector<DrawStorage::Draw>> recent;

        // Equal states show the same reply.
        bool operator==(const DrawState& other) const;
    };

    DrawEndpoints(const GameDefinition& game, DrawEngine& engine, Storage& storage,
                  SessionGuard& guard, TimeZone zone);
    virtual ~DrawEndpoints() = default;

    template <class Endpoints>
    static Router::Handler bind(Endpoints* self, Reply (Endpoints::*handler)(const RoleRequest&)) {
        return [self, handler](const RoleRequest& request) { return (self->*handler)(request); };
    }

    // The `result` text of a drawn draw in last-result replies.
    virtual std::string resultText(const DrawStorage::Draw& draw) const = 0;

    bool admitted(const RoleRequest& request, std::string_view retailer);
    DrawState drawState(std::string_view retailer);
    // The last-result reply of the retailer's draw state: `build` makes its JSON, unless the
    // reply to the same state (same second, draws, sales) was built already.
    template <class Build>
    Reply lastResultReply(std::string_view retailer, const Build& build) {
        const DrawState state = drawState(retailer);
        return Reply{
            200, lastResultReplies_.get(retailer, state, [&] { return build(state).dump(); }), {}};
    }
    // The recent results' texts joined by `separator`, newest first.
    std::string joinedResults(const std::vector<DrawStorage::Draw>& recent, char separator) const;
    // A fresh number issued to the retailer; nullopt when every attempt met a number in use.
    std::optional<std::string> issueTicketNumber(std::string_view retailer);
    // The drawn draws of a local day ("yyyy-MM-dd"), in draw order; nullopt for any other text
    // and for a call the database failed.
    std::optional<std::vector<DrawStorage::Draw>> drawsOfDay(const RoleRequest& request,
                                                             std::string_view date);
    // A results-by-date row with its shared fields.
    Json dateRow(const DrawStorage::Draw& draw, std::string result, std::string narration,
                 std::string number) const;
    static std::string twoDigits(int value);
    // Saves the ticket and counts how that went; `accepted` when the terminal may print it
    // (saved now, or already by the same ticket).
    struct SaveAnswer {
        bool accepted = false;
        std::int64_t balance = 0;
    };
    SaveAnswer save(const DrawStorage::NewTicket& ticket);

    // The calls that the bare-list game servers (Football Game, lotteries) answer alike.
    // Last result: element 0 names the open draw by `drawtimeFULL` five minutes before it
    // closes and by `DrawID` one below it, then the earlier draws; `drawtime1` (12-hour times)
    // for the servers whose terminal shows them.
    Reply bareLastResult(const RoleRequest& request, bool withClockTimes);
    // A new ticket number as a plain object; an empty number when none can be issued.
    Reply plainTicketNumber(const RoleRequest& request);
    // Pays the retailer's stored wins, whatever `winval` the terminal sends.
    Reply claimWinnings(const RoleRequest& request);

    const GameDefinition& game_;
    DrawEngine& engine_;
    Storage& storage_;
    DrawStorage& draws_;
    SessionGuard& guard_;
    TimeZone zone_;

  private:
    Json bareLastResultJson(const ReplyStyle& style, const DrawState& drawn,
                            bool withClockTimes) const;

    ReplyMemo<DrawState> lastResultReplies_;
};

}  // namespace dd::backoffice
