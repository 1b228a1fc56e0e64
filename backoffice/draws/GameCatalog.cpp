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

const GameDefinition& GameCatalog::horse() {
    // Ten horses by number. A horse cell has no limit of its own below the terminal's running
    // cap of 5000; the winner pays 9 times its stake (90% of the stakes back over time).
    static const GameDefinition game{"horse",
                                     Role::Id::Horse,
                                     {"H1", "H2", "H3", "H4", "H5", "H6", "H7", "H8", "H9", "H10"},
                                     "HRS-",
                                     std::chrono::seconds(300),
                                     9,
                                     5001};
    return game;
}

const GameDefinition& GameCatalog::football() {
    // Twelve goal numbers; amounts stay below the shared per-cell limit of 1000. The drawn
    // number pays 11 times its stake. Its terminal sends the draw's time as "HH:mm".
    static const GameDefinition game = [] {
        GameDefinition definition{
            "football",
            Role::Id::Football,
            {"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11"},
            "FTB-",
            std::chrono::seconds(300),
            11,
            1000};
        definition.namesDrawsByMinute = true;
        return definition;
    }();
    return game;
}

const GameDefinition& GameCatalog::vorla() {
    using Pattern = LotteryEdition::Pattern;
    // A unit of quantity costs 2 points; a straight pays 90 times its stake (1 in 100 comes).
    static const LotteryEdition edition({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J",
                                         "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T"},
                                        {{"A", "straight", Pattern::SetAndTwoDigits, 90}}, 20, 100,
                                        {1, 2, 999});
    static const GameDefinition game = [] {
        GameDefinition definition;
        definition.id = "vorla";
        definition.role = Role::Id::Vorla;
        definition.cells = edition.sets();
        definition.resultPrefix = "";
        definition.lottery = &edition;
        return definition;
    }();
    return game;
}

const GameDefinition& GameCatalog::hockey() {
    using Pattern = LotteryEdition::Pattern;
    // The terminal sends quantities already in points (board quantity × 10). Every kind pays
    // 90% of its stakes back over time: straight 1 in 1000, box 6 in 1000 for six orderings
    // (fewer orderings pay more, see LotteryEdition::win), each pair 1 in 100.
    static const LotteryEdition edition({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
                                        {{"STRAIGHT", "straight", Pattern::ThreeDigits, 900},
                                         {"BOX", "box", Pattern::Box, 150},
                                         {"FP", "frontpair", Pattern::FrontPair, 90},
                                         {"BP", "backpair", Pattern::BackPair, 90},
                                         {"SP", "splitpair", Pattern::SplitPair, 90}},
                                        1, 1000, {10, 1, 999});
    static const GameDefinition game = [] {
        GameDefinition definition;
        definition.id = "hockey";
        definition.role = Role::Id::Hockey;
        definition.cells = edition.sets();
        definition.resultPrefix = "HK-";
        definition.lottery = &edition;
        return definition;
    }();
    return game;
}

const std::vector<const GameDefinition*>& GameCatalog::all() {
    static const std::vector<const GameDefinition*> games = {&card16(), &horse(), &football(),
                                                             &vorla(), &hockey()};
    return games;
}

const GameDefinition* GameCatalog::find(std::string_view id) {
    for (const GameDefinition* game : all()) {
        if (game->id == id) return game;
    }
    return nullptr;
}

}  // namespace dd::backoffice
