#pragma once
// The few keys and window changes the game reacts to, for the current
// frame: a key pressed (from the window or an input script) and the window
// losing the player's focus. Both read as "this frame" and clear with the
// next BeginFrame.
#include <optional>
#include <string_view>

namespace kb {

/// Escape pauses; Submit presses the focused button (a controller's south button).
enum class Key { Escape, Submit };

/// "escape", "submit": a key as input scripts and recordings name it.
std::string_view KeyName(Key key);
std::optional<Key> KeyNamed(std::string_view name);

class Keyboard {
public:
    void BeginFrame();
    void Press(Key key);
    void LoseFocus() { focusLost_ = true; }

    bool WasPressed(Key key) const;
    bool FocusLost() const { return focusLost_; }

private:
    static constexpr int kKeyCount = 2;
    bool pressed_[kKeyCount] = {};
    bool focusLost_ = false;
};

} // namespace kb
