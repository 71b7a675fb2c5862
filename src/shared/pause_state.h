#pragma once
// Whether the pause menu holds the game (ui/pause_menu.cpp answers): while
// it does, the pointer belongs to the menu and makes no stick.
namespace kb {

class PauseState {
public:
    static bool GamePaused();
};

} // namespace kb
