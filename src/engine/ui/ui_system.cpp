/*
 * Flattens the trees under the root canvases into elements_, a list in drawing order that drawing
 * reads forwards and hit testing backwards. LayOut, BuildDrawList and Raycast each refill it
 * through Walk, so its raw pointers are used straight after being gathered. A pointer query goes
 * from Raycast through the cache in PointerHit to PointerInteractable, which climbs the parents to
 * find who takes the press.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/scene.h"
#include "engine/input/pointer.h"
#include "engine/renderer/ui_draw_list.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/click_handler.h"
#include "engine/ui/drag_handler.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_down_handler.h"
#include "engine/ui/slider.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace kb {


namespace {

// The walk meets every element's behaviours every frame: type checks go by
// the behaviour's declaration, which names its exact type, instead of a
// dynamic_cast per behaviour.
RectTransform* AsRect(Behaviour& b) {
    // Only the exact type matches; a class derived from it would not.
    static const TypeInfo& rectType = TypeRegistry::Of<RectTransform>();
    return &b.Type() == &rectType ? static_cast<RectTransform*>(&b) : nullptr;
}

CanvasGroup* AsGroup(Behaviour& b) {
    static const TypeInfo& groupType = TypeRegistry::Of<CanvasGroup>();
    return &b.Type() == &groupType ? static_cast<CanvasGroup*>(&b) : nullptr;
}

// Whether `b` takes presses: a button, usable or not (a press on a greyed
// button is the interface's all the same), an interactable slider (a bar
// that only shows progress lets presses through), or any other handler of
// presses, clicks or drags (an event trigger with such listeners, a scroll row).
bool TakesPresses(Behaviour& b) {
    if (!b.IsActiveAndEnabled()) return false;
    if (dynamic_cast<Button*>(&b)) return true;
    // Must come before the handler casts below: a slider is a press and drag handler too, so one
    // that is not interactable would otherwise count.
    if (auto* slider = dynamic_cast<Slider*>(&b)) return slider->interactable;
    if (auto* trigger = dynamic_cast<EventTrigger*>(&b))
        return trigger->Handles(UiEventKind::PointerDown) || trigger->Handles(UiEventKind::Click) || trigger->Handles(UiEventKind::Drag);
    return dynamic_cast<PointerDownHandler*>(&b) || dynamic_cast<ClickHandler*>(&b) || dynamic_cast<DragHandler*>(&b);
}

Graphic* AsGraphic(Behaviour& b) {
    // Per behaviour type, whether it is a graphic: found once by a cast, then looked up.
    static std::vector<std::pair<const TypeInfo*, bool>> known;
    // A type's answer never changes, so a negative one is kept as well and spares the cast.
    for (const auto& [type, isGraphic] : known)
        if (type == &b.Type()) return isGraphic ? static_cast<Graphic*>(&b) : nullptr;
    Graphic* g = dynamic_cast<Graphic*>(&b);
    known.emplace_back(&b.Type(), g != nullptr);
    return g;
}

} // namespace

UiSystem::UiSystem(Scene& scene, const Pointer& pointer, Vec2 screenSize, std::string contentDir)
    : scene_(scene), pointer_(pointer), screenSize_(screenSize), sprites_(std::move(contentDir)) {
    scene_.AddSystem(this);
    // Picks up canvases enabled before this system existed; later ones join through AddCanvas.
    for (Canvas* canvas : scene_.FindAll<Canvas>()) {
        if (!canvas->IsActiveAndEnabled()) continue;
        AddCanvas(*canvas);
        canvas->Fit(screenSize_);
    }
}

UiSystem::~UiSystem() {
    scene_.RemoveSystem(this);
}

UiSystem* UiSystem::Of(const Scene& scene) { return scene.FindSystem<UiSystem>(); }

void UiSystem::SetScreenSize(Vec2 size) {
    screenSize_ = size;
    LayOut();
}

void UiSystem::AddCanvas(Canvas& canvas) {
    // A canvas listed twice would be walked and drawn twice.
    for (const Ref<Canvas>& c : canvases_)
        if (c.Get() == &canvas) return;
    canvases_.emplace_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    // Also drops references whose canvas is gone.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

void UiSystem::FrameStart(Scene&) { LayOut(); }

void UiSystem::LayOut() { Walk(); }

void UiSystem::Walk() {
    elements_.clear();
    roots_.clear();
    for (const Ref<Canvas>& ref : canvases_)
        if (Canvas* c = ref.Get(); c && c->IsActiveAndEnabled() && c->IsRoot()) roots_.push_back(c);
    // Stable by sort order, in place: std::stable_sort takes a buffer from
    // the heap every frame, and there are only a few canvases.
    for (size_t i = 1; i < roots_.size(); ++i)
        for (size_t j = i; j > 0 && roots_[j]->sortOrder < roots_[j - 1]->sortOrder; --j) std::swap(roots_[j], roots_[j - 1]);
    // Ascending sort order, so a higher canvas is drawn later, on top, and is hit first.
    for (Canvas* canvas : roots_) {
        canvas->Fit(screenSize_);
        // Visit multiplies in the canvas's own local matrix, so the walk starts from the parent's
        // world matrix, or identity at the top.
        const Transform* parent = canvas->GetTransform().Parent();
        Visit(canvas->Owner(), RectTransform::ParentFrame{}, parent ? parent->LocalToWorld() : glm::mat4(1.f), canvas->ScaleFactor(), 1.f);
    }
}

// Lists an object before its children, so children draw over parents and later siblings over
// earlier ones. Returning early drops the whole subtree. Since alpha is passed by value, a group
// fades its own object and descendants but not its siblings.
void UiSystem::Visit(SceneObject& object, const RectTransform::ParentFrame& parent, const glm::mat4& parentToWorld, float pixelsPerUnit,
                     float alpha) {
    if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return;
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;
    // The first rect and the first live graphic win, while group alphas multiply: 0.5 on a parent
    // and 0.5 here give 0.25.
    for (const auto& b : object.Behaviours()) {
        if (!rect) rect = AsRect(*b);
        if (CanvasGroup* group = AsGroup(*b); group && group->IsActiveAndEnabled()) alpha *= std::clamp(group->alpha, 0.f, 1.f);
        if (!graphic) {
            if (Graphic* g = AsGraphic(*b); g && g->IsActiveAndEnabled()) graphic = g;
        }
    }
    // Must precede the reads of the local transform below, which pick up what the layout set.
    if (rect) rect->LayOut(parent);
    const Transform& t = object.GetTransform();
    // Local matrix written out (rotation columns times scale, then the
    // position): the walk makes one for every element every frame.
    const glm::mat3 rotation = glm::mat3_cast(t.LocalRotation());
    const Vec3 scale = t.LocalScale();
    const glm::mat4 local(Vec4(rotation[0] * scale.x, 0.f), Vec4(rotation[1] * scale.y, 0.f), Vec4(rotation[2] * scale.z, 0.f),
                          Vec4(t.LocalPosition(), 1.f));
    const glm::mat4 toWorld = parentToWorld * local;
    // An object without a rect is not listed, and its children get a default frame, though its
    // transform still carries down to them.
    RectTransform::ParentFrame frame;
    if (rect) {
        const Vec2 size = rect->SizeIn(parent);
        frame = {size, rect->Pivot()};
        // The origin is the pivot: size 200 by 100 with pivot (0.5, 0.5) gives min (-100, -50).
        elements_.push_back({&object, graphic, UiGeometry{toWorld, -size * rect->Pivot(), size, pixelsPerUnit, alpha}});
    }
    for (Transform* child : t.Children()) Visit(child->Owner(), frame, toWorld, pixelsPerUnit, alpha);
}

void UiSystem::BuildDrawList(UiDrawList& list) {
    list.Clear();
    // Walks again so that changes made since frame start are drawn.
    Walk();
    for (const Element& e : elements_)
        if (e.graphic) e.graphic->Build(list, e.geometry, *this);
}

SceneObject* UiSystem::Raycast(Vec2 screenPoint) {
    Walk();
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        // Such elements let the point through to whatever lies beneath.
        if (!it->graphic || !it->graphic->raycastTarget) continue;
        const UiGeometry& g = it->geometry;
        // Testing in local space makes rotated and scaled elements work with a plain box check;
        // edges count as inside.
        const Vec2 p(glm::inverse(g.localToWorld) * Vec4(screenPoint, 0.f, 1.f));
        if (p.x >= g.min.x && p.y >= g.min.y && p.x <= g.min.x + g.size.x && p.y <= g.min.y + g.size.y) return it->object;
    }
    return nullptr;
}

SceneObject* UiSystem::PointerHit() {
    const int64_t frame = scene_.GetTime().frameCount;
    // Elements that change later in the same frame are not noticed until the pointer moves or the
    // next frame begins.
    if (frame != hitFrame_ || pointer_.Position() != hitPosition_) {
        hitFrame_ = frame;
        hitPosition_ = pointer_.Position();
        hit_ = Raycast(hitPosition_);
    }
    return hit_.Get();
}

SceneObject* UiSystem::PointerInteractable() {
    // The second PointerHit call is answered from the cache. With a label on a button, the label
    // is hit and the climb returns the button.
    for (Transform* t = PointerHit() ? &PointerHit()->GetTransform() : nullptr; t; t = t->Parent()) {
        SceneObject& o = t->Owner();
        if (!o.ActiveInHierarchy() || o.IsDestroyPending()) continue;
        for (const auto& b : o.Behaviours())
            if (TakesPresses(*b)) return &o;
    }
    return nullptr;
}

// A match without a rect or an enabled canvas does not end the search. No walk runs here, so
// positions are as last laid out.
std::optional<Vec2> UiSystem::FindElementCentre(std::string_view name) const {
    for (const auto& o : scene_.Objects()) {
        if (o->Name() != name || !o->ActiveInHierarchy() || o->IsDestroyPending()) continue;
        const RectTransform* rect = o->GetBehaviour<RectTransform>();
        const Canvas* canvas = o->GetBehaviourInParent<Canvas>();
        if (rect && canvas && canvas->IsActiveAndEnabled()) return rect->WorldCentre();
    }
    return std::nullopt;
}

EventSystem* UiSystem::ActiveEventSystem() {
    // The chosen one is kept while it stays enabled, even if an earlier one in the scene is
    // enabled later.
    if (EventSystem* e = eventSystem_.Get(); e && e->IsActiveAndEnabled()) return e;
    eventSystem_ = nullptr;
    for (EventSystem* e : scene_.FindAll<EventSystem>()) {
        if (e->IsActiveAndEnabled()) {
            eventSystem_ = e;
            break;
        }
    }
    return eventSystem_.Get();
}

} // namespace kb
