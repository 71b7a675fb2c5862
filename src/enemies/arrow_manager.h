#pragma once
// Makes the threat arrows of a level, on the screen overlay its object
// sits on: one for the finish, one for each live enemy. The level root
// calls Init 0.1 s after the level is built, when its enemies and finish
// exist. Arrows of an earlier level, whose targets are gone, are removed
// then. After the arrows have placed themselves each frame, arrows that
// would cover one another are moved apart along the screen's edge, and
// arrows that would lie under the interface elements in `keepClearOf` (the
// coin counter) are moved along the edge out from under them.
#include "enemies/edge_spread.h"
#include "engine/content/template_ref.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_instance.h"
#include "engine/math/rotation.h"

#include <vector>

namespace kb {

class RectTransform;

class ArrowManager final : public Behaviour {
public:
    static constexpr const char* kTypeName = "ArrowManager";

    TemplateRef arrowPref;       ///< scene: the arrow for an enemy; carries ArrowEnemy
    TemplateRef finishArrowPref; ///< scene: the arrow for the finish; carries ArrowEnemy
    float arrowSpacing = 0.09f;  ///< scene: least distance between shown arrows along the edge, times the screen's width
    std::vector<Ref<RectTransform>> keepClearOf; ///< scene: interface elements no arrow is drawn under

    static void Declare(Declaration<ArrowManager>& d);

    /// The arrow manager created last, or null.
    static ArrowManager* Instance() { return SceneInstance<ArrowManager>::Get(); }

    void Init();

    void OnCreate() override { SceneInstance<ArrowManager>::Set(*this); }
    void OnLateFrame() override;

private:
    void AddArrow(const Template& arrow, SceneObject* target);
    void RemoveSpentArrows();

    std::vector<Transform*> shownImages_; ///< kept between frames so a frame allocates nothing
    std::vector<Vec2> placed_;
    std::vector<ScreenBox> boxes_;
    EdgeSpreader spreader_;
};

} // namespace kb
