#pragma once
// What the level's rules ask of the interface: its start screen when a
// level is built, its win or lose screen at the outcome. The live UIManager
// shows them (ui/ui_manager.cpp); without one nothing is shown.
namespace kb {

class LevelScreens {
public:
    static void ShowStart();
    static void ShowOutcome(bool won);
};

} // namespace kb
