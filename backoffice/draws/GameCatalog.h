#pragma once

#include <string_view>
#include <vector>

#include "backoffice/draws/GameDefinition.h"

namespace dd::backoffice {

// The games the back office runs draws for, each with the board its terminal screen shows. The
// terminal sends cell names exactly as listed here.
class GameCatalog {
  public:
    static const GameDefinition& card16();
    static const GameDefinition& horse();
    static const GameDefinition& football();
    static const GameDefinition& vorla();
    static const GameDefinition& hockey();
    static const std::vector<const GameDefinition*>& all();
    static const GameDefinition* find(std::string_view id);
};

}  // namespace dd::backoffice
