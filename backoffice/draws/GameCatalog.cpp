#include "backoffice/draws/GameCatalog.h"

namespace dd::backoffice {

const GameDefinition& GameCatalog::card16() {
    static const GameDefinition game{"card16",
                                     Role::Id::Card16,
                                     {"JS", "JH", "JD", "JC", "QS", "QH", "QD", "QC", "KS", "KH",
                                      "KD", "KC", "AS", "AH", "AD", "AC"},
                                     "C16-",
                                     std::chrono::seconds(300),
                                     14,
                                     1000};
    return game;
}

const std::vector<const GameDefinition*>& GameCatalog::all() {
    static const std::vector<const GameDefinition*> games = {&card16()};
    return games;
}

const GameDefinition* GameCatalog::find(std::string_view id) {
    for (const GameDefinition* game : all()) {
        if (game->id == id) return game;
    }
    return nullptr;
}

}  // namespace dd::backoffice
