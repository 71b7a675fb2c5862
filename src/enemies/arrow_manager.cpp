/*
 * Creates the arrows that point at the finish and at enemies, and corrects their places every
 * frame. Init removes arrows whose target is gone and instantiates new ones as children of this
 * object, and the other methods find them again through that child list. OnLateFrame runs after
 * each ArrowEnemy has placed its own image: it gathers the shown positions, spreads them along the
 * edge, moves them off the interface elements and writes them back.
 */
#include "enemies/arrow_manager.h"

#include "enemies/arrow_enemy.h"
#include "enemies/edge_spread.h"
#include "enemies/enemy_health.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "props/finish.h"

#include <glm/common.hpp>

#include <limits>
#include <vector>

namespace kb {

void ArrowManager::Declare(Declaration<ArrowManager>& d) {
    d.Field("arrowPref", &ArrowManager::arrowPref, "the arrow template for an enemy; carries ArrowEnemy")
        .Carrying<ArrowEnemy>()
        .Field("finishArrowPref", &ArrowManager::finishArrowPref, "the arrow template for the finish; carries ArrowEnemy")
        .Carrying<ArrowEnemy>()
        .Field("arrowSpacing", &ArrowManager::arrowSpacing, "least distance between shown arrows along the edge, times the screen width")
        .Range(0, 1)
        .Field("keepClearOf", &ArrowManager::keepClearOf, "interface elements no arrow is drawn under (the coin counter)")
        .Method("Init", &ArrowManager::Init);
}

void ArrowManager::Init() {
    RemoveSpentArrows();
    Scene& scene = GetScene();
    if (finishArrowPref)
        if (Finish* finish = scene.Find<Finish>()) AddArrow(*finishArrowPref, &finish->Owner());
    // An enemy without hips still gets an arrow, but one with no target: it stays hidden until the
    // next Init removes it.
    if (arrowPref)
        for (EnemyHealth* enemy : scene.FindAll<EnemyHealth>()) AddArrow(*arrowPref, enemy->hips.Get());
}

void ArrowManager::AddArrow(const Template& arrow, SceneObject* target) {
    SceneObject& copy = GetScene().Instantiate(arrow, &Owner());
    if (ArrowEnemy* pointer = copy.GetBehaviourInChildren<ArrowEnemy>(true)) pointer->SetTarget(target);
}

void ArrowManager::OnLateFrame() {
    const Camera* camera = Camera::Main(GetScene());
    if (!camera) return;
    shownImages_.clear();
    placed_.clear();
    Transform& own = GetTransform();
    for (size_t i = 0; i < own.ChildCount(); ++i) {
        // Only an ArrowEnemy on the direct child itself counts, here and in RemoveSpentArrows, so
        // the template's root must carry it.
        const ArrowEnemy* arrow = own.Child(i).Owner().GetBehaviour<ArrowEnemy>();
        if (!arrow || !arrow->Shown()) continue;
        Transform& image = arrow->arrowChild.Get()->GetTransform();
        shownImages_.push_back(&image);
        placed_.push_back(Vec2(image.Position()));
    }
    if (placed_.empty()) return;
    const Vec2 size = camera->ScreenSize();
    const EdgeRect edge = ArrowEdge(size);
    spreader_.Spread(placed_, edge, arrowSpacing * size.x);
    // An arrow's centre stays its own half size off each element.
    Vec2 half(0.f);
    // The first image stands for all of them. Without a RectTransform `half` stays zero and only
    // the arrows' centres are kept off.
    if (const RectTransform* image = shownImages_[0]->Owner().GetBehaviour<RectTransform>()) {
        const auto corners = image->WorldCorners();
        for (const Vec2& c : corners) half = glm::max(half, glm::abs(c - image->WorldCentre()));
    }
    boxes_.clear();
    for (const Ref<RectTransform>& element : keepClearOf) {
        const RectTransform* r = element.Get();
        if (!r || !r->Owner().ActiveInHierarchy()) continue;
        ScreenBox box{Vec2(std::numeric_limits<float>::max()), Vec2(std::numeric_limits<float>::lowest())};
        for (const Vec2& c : r->WorldCorners()) {
            box.min = glm::min(box.min, c);
            box.max = glm::max(box.max, c);
        }
        // Growing the box lets a test of the centre alone cover the whole image: an element from x
        // 100 to 200 and a half width of 20 give 80 to 220.
        boxes_.push_back({box.min - half, box.max + half});
    }
    // Comes after the spreading, which can itself push an arrow into a box, so staying clear wins
    // over the spacing.
    KeepOffBoxes(placed_, edge, boxes_);
    for (size_t i = 0; i < placed_.size(); ++i) shownImages_[i]->SetPosition(Vec3(placed_[i], 0.f));
}

// An arrow whose target went with its level would only ever stay hidden.
void ArrowManager::RemoveSpentArrows() {
    Transform& own = GetTransform();
    for (size_t i = 0; i < own.ChildCount(); ++i) {
        SceneObject& child = own.Child(i).Owner();
        const ArrowEnemy* arrow = child.GetBehaviour<ArrowEnemy>();
        const SceneObject* target = arrow ? arrow->threat.Get() : nullptr;
        if (arrow && (!target || target->IsDestroyPending())) GetScene().Destroy(&child);
    }
}

} // namespace kb
