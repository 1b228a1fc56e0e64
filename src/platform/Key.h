#pragma once

#include <string>
#include <string_view>

namespace dd {

// The keys the screens react to. Letters carry their character.
enum class KeyCode {
    F2,
    F3,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    Up,
    Down,
    Left,
    Right,
    Space,
    Enter,
    Escape,
    Backspace,
    Letter
};

struct Key {
    KeyCode code = KeyCode::Space;
    char letter = 0;

    bool operator==(const Key&) const = default;
    static Key of(KeyCode code) { return Key{code, 0}; }
    static Key letterKey(char c);
    // "F2", "Up", "Space", "a", ... as the headless driver and the front end name them.
    static bool parse(std::string_view name, Key& out);
    std::string name() const;
};

}  // namespace dd
