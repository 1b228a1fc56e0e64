#pragma once

#include <string_view>

namespace dd {

struct AppContext;

// The screens of the terminal: build index and name of each, the names the game-switch buttons
// carry. Indices 0 to 4 are fixed by the protocol of the screens; the rest are ours.
namespace screens {
inline constexpr int kLogin = 0;
inline constexpr int kReports = 1;
inline constexpr int kVorla = 2;
inline constexpr int kHockey = 3;
inline constexpr int kFootballGame = 4;
inline constexpr int kCard16 = 5;
inline constexpr int kHorseGame = 7;
inline constexpr int kLobby = 8;
inline constexpr int kResultsHistory = 9;
}  // namespace screens

// Registers the shell's own screens (sign-in, reports, lobby, results history) with the context's
// runtime; the games register theirs beside them.
void registerScreens(AppContext& context);

}  // namespace dd
