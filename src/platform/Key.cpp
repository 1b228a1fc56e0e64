/*
 * Converts between keys and their names, with one table read in both directions, so the name that
 * parse accepts for a special key is the one name() returns.
 */
#include "platform/Key.h"

#include <array>
#include <cctype>
#include <utility>

namespace dd {
namespace {

constexpr std::array<std::pair<std::string_view, KeyCode>, 17> kNames{{
    {"F2", KeyCode::F2},
    {"F3", KeyCode::F3},
    {"F5", KeyCode::F5},
    {"F6", KeyCode::F6},
    {"F7", KeyCode::F7},
    {"F8", KeyCode::F8},
    {"F9", KeyCode::F9},
    {"F10", KeyCode::F10},
    {"F11", KeyCode::F11},
    {"Up", KeyCode::Up},
    {"Down", KeyCode::Down},
    {"Left", KeyCode::Left},
    {"Right", KeyCode::Right},
    {"Space", KeyCode::Space},
    {"Enter", KeyCode::Enter},
    {"Escape", KeyCode::Escape},
    {"Backspace", KeyCode::Backspace},
}};

}  // namespace

// Folds case, so that A and a make equal keys; the cast is there because tolower is undefined for
// negative char values.
Key Key::letterKey(char c) {
    return Key{KeyCode::Letter, static_cast<char>(std::tolower(static_cast<unsigned char>(c)))};
}

// Table names must match exactly, case included. Digits count as letters: "7" becomes
// KeyCode::Letter with letter '7'. On failure out is left as it was.
bool Key::parse(std::string_view name, Key& out) {
    for (const auto& [text, code] : kNames) {
        if (text == name) {
            out = Key::of(code);
            return true;
        }
    }
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        out = letterKey(name[0]);
        return true;
    }
    return false;
}

std::string Key::name() const {
    if (code == KeyCode::Letter) return std::string(1, letter);
    for (const auto& [text, c] : kNames) {
        if (c == code) return std::string(text);
    }
    return "?";
}

}  // namespace dd
