#pragma once
// Plays the flying text each time an enemy of the current level dies, so a
// kill shows in the HUD as it happens.
#include "engine/core/behaviour.h"

#include <vector>

namespace kb {

class EnemyHealth;
class UIFlyText;

class EnemyKillFlyText final : public Behaviour {
public:
    static constexpr const char* kTypeName = "EnemyKillFlyText";

    Ref<UIFlyText> _flyText; ///< scene: the text to fly

    static void Declare(Declaration<EnemyKillFlyText>& d);

    void OnFrame() override;

private:
    struct Watched {
        Ref<EnemyHealth> enemy;
        bool dead;
    };
    Ref<SceneObject> level_;
    std::vector<Watched> enemies_;
};

} // namespace kb
