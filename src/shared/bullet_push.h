#pragma once
// How hard the player's bullets push: 1, raised by each upgrade step bought
// in the shop (GameManager::BulletPush, flow/game_manager.cpp), and 1
// without a game. Read when a bullet strikes, so a step bought counts at once.
namespace kb {

class BulletPush {
public:
    static float Current();
};

} // namespace kb
