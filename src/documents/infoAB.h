#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/Task.h"
#include "platform/TaskScope.h"
#include "server/GameServer.h"

namespace dd {

// The ticket inquiry panel of a chip-board game (`infoAB` on Card-16, `infoAB2` on the Horse
// Game, `infoAB3` on the Football Game): asks the game's server about a typed ticket number,
// shows the verdict as pictures and texts, and shows the latest results it is handed. The
// pictures' looks, the verdict animation and its end (`gifDone`) are the front end's; the
// latest results are prepared by the game controller. It must outlive the tasks it starts.
class infoAB {
  public:
    // Builds the panel's nodes into the empty group `abinfo`. `imageRef` holds the game's
    // result pictures by result number; the strip gets `resultSlots` rows.
    infoAB(ServerContext& server, TaskScope& tasks, Node& abinfo, GameServerKind game,
           std::vector<std::string> imageRef, std::size_t resultSlots);
    infoAB(const infoAB&) = delete;
    infoAB& operator=(const infoAB&) = delete;

    void scanfunc();
    Task<> scanAPI();
    void gifDone();
    void results(const std::vector<std::string>& splitArray,
                 const std::vector<std::string>& timetexts);

    GameServerKind game() const { return game_; }
    const std::vector<std::string>& imageRef() const { return imageRef_; }

  private:
    void showVerdict(const scanclass& row);
    void showFootballVerdict(const scanclassFootball& row);
    const std::string* resultPicture(const std::string& number) const;

    GameServer server_;
    TaskScope& tasks_;
    GameServerKind game_;
    std::vector<std::string> imageRef_;
    Node& scanNum_;
    Node& anim_;
    Node& winImage_;
    Node& textIm_;
    Node& ticketInfoText_;
    Node& scanText_;
    Node* winText_ = nullptr;
    Node& latestResults_;
};

}  // namespace dd
