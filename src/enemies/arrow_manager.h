#pragma once
// Makes the threat arrows of a level, on the screen overlay its object
// sits on: one for the finish, one for each live enemy. The level root
// calls Init 0.1 s after the level is built, when its enemies and finish
// exist. Arrows of an earlier level, whose targets are gone, are removed
// then.
#include "engine/content/template_ref.h"
#include "engine/core/behaviour.h"

namespace kb {

class ArrowManager final : public Behaviour {
public:
    static constexpr const char* kTypeName = "ArrowManager";

    TemplateRef arrowPref;       ///< scene: the arrow for an enemy; carries ArrowEnemy
    TemplateRef finishArrowPref; ///< scene: the arrow for the finish; carries ArrowEnemy

    static void Declare(Declaration<ArrowManager>& d);

    /// The arrow manager created last, or null.
    static ArrowManager* Instance() { return instance_.Get(); }

    void Init();

    void OnCreate() override { instance_ = this; }

private:
    void AddArrow(const Template& arrow, SceneObject* target);
    void RemoveSpentArrows();

    static inline Ref<ArrowManager> instance_;
};

} // namespace kb
