/*
 * Maps keys to their script names and holds the presses of the current frame as flags indexed by
 * the Key value.
 */
#include "engine/input/keyboard.h"

namespace kb {

std::string_view KeyName(Key key) {
    switch (key) {
    case Key::Escape: return "escape";
    case Key::Submit: return "submit";
    }
    return "escape";
}

// Has to stay the inverse of KeyName, or recorded key lines would not parse.
std::optional<Key> KeyNamed(std::string_view name) {
    if (name == "escape") return Key::Escape;
    if (name == "submit") return Key::Submit;
    return std::nullopt;
}

void Keyboard::BeginFrame() {
    for (bool& p : pressed_) p = false;
    focusLost_ = false;
}

void Keyboard::Press(Key key) { pressed_[static_cast<int>(key)] = true; }

bool Keyboard::WasPressed(Key key) const { return pressed_[static_cast<int>(key)]; }

} // namespace kb
