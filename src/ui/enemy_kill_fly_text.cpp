/*
 * Polls the current level's enemies each frame and plays the text when one turns dead.
 */
#include "ui/enemy_kill_fly_text.h"

#include "enemies/enemy_health.h"
#include "flow/game_manager.h"
#include "ui/ui_fly_text.h"

namespace kb {

void EnemyKillFlyText::Declare(Declaration<EnemyKillFlyText>& d) {
    d.Field("_flyText", &EnemyKillFlyText::_flyText, "the flying text played at each kill");
}

void EnemyKillFlyText::OnFrame() {
    const GameManager* game = GameManager::Instance();
    SceneObject* level = game ? game->_curLevel.Get() : nullptr;
    if (level != level_.Get()) {
        level_ = level;
        enemies_.clear();
        // Enemies already dead now are recorded as such and never announced. The list is taken
        // once per level.
        if (level)
            for (EnemyHealth* e : level->GetBehavioursInChildren<EnemyHealth>(true)) enemies_.push_back({e, e->IsDead()});
    }
    bool killed = false;
    for (Watched& w : enemies_) {
        const EnemyHealth* e = w.enemy.Get();
        if (e && e->IsDead() && !w.dead) {
            w.dead = true;
            killed = true;
        }
    }
    // Several deaths found in one frame share a single play.
    if (UIFlyText* text = _flyText.Get(); killed && text) text->Play();
}

} // namespace kb
