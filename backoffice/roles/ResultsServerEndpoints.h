#pragma once

#include "backoffice/roles/DrawEndpoints.h"

namespace dd::backoffice {

// The results server's results by date (`Fun_GET_sp_searchresult_datewise`), which the
// terminal's results history screen reads: the Vorla lottery's draws of a local day, ten rows
// per draw, row k holding the results of sets k and k + 10 (`,A0010,K1020`: set name,
// two-digit set index, the two digits drawn). The day may come with or without leading zeros
// ("2026-12-5"), as the screen's drop-downs give it. No retailer is named, so no session is
// needed.
class ResultsServerEndpoints : public DrawEndpoints {
  public:
    static constexpr std::size_t kRowsPerDraw = 10;

    ResultsServerEndpoints(const GameDefinition& vorla, DrawEngine& engine, Storage& storage,
                           SessionGuard& guard, TimeZone zone);

    void install(Router& router);
    Reply resultsByDate(const RoleRequest& request);

    // Row k of a draw's ten.
    std::string positionText(const DrawStorage::Draw& draw, std::size_t k) const;

  private:
    // The ten rows' texts joined: what the screen shows on its board for the draw.
    std::string resultText(const DrawStorage::Draw& draw) const override;
};

}  // namespace dd::backoffice
