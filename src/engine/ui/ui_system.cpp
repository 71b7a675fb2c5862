#include "engine/ui/ui_system.h"

#include "engine/app/app.h"
#include "engine/core/scene.h"
#include "engine/input/pointer.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace kb {

UiSystem* UiSystem::current_ = nullptr;

namespace {

// The walk meets every element's behaviours every frame: type checks go by
// the behaviour's declaration, which names its exact type, instead of a
// dynamic_cast per behaviour.
RectTransform* AsRect(Behaviour& b) {
    static const TypeInfo& rectType = TypeRegistry::Of<RectTransform>();
    return &b.Type() == &rectType ? static_cast<RectTransform*>(&b) : nullptr;
}

Graphic* AsGraphic(Behaviour& b) {
    // Per behaviour type, whether it is a graphic: found once by a cast, then looked up.
    static std::vector<std::pair<const TypeInfo*, bool>> known;
    for (const auto& [type, isGraphic] : known)
        if (type == &b.Type()) return isGraphic ? static_cast<Graphic*>(&b) : nullptr;
    Graphic* g = dynamic_cast<Graphic*>(&b);
    known.emplace_back(&b.Type(), g != nullptr);
    return g;
}

} // namespace

UiSystem::UiSystem(Scene& scene, const Pointer& pointer, Vec2 screenSize, std::string contentDir)
    : scene_(scene), pointer_(pointer), screenSize_(screenSize), sprites_(std::move(contentDir)) {
    current_ = this;
    scene_.AddSystem(this);
    for (Canvas* canvas : scene_.FindAll<Canvas>()) {
        if (!canvas->IsActiveAndEnabled()) continue;
        AddCanvas(*canvas);
        canvas->Fit(screenSize_);
    }
}

UiSystem::UiSystem(App& app) : UiSystem(app.GetScene(), app.GetPointer(), app.ScreenSize(), app.Options().contentDir) {
    app_ = &app;
    app.SetTargetFinder([this](std::string_view name) { return FindElementCentre(name); });
    app.SetUiBuilder([this](UiDrawList& list) { BuildDrawList(list); });
}

UiSystem::~UiSystem() {
    if (app_) {
        app_->SetTargetFinder({});
        app_->SetUiBuilder({});
    }
    scene_.RemoveSystem(this);
    if (current_ == this) current_ = nullptr;
}

void UiSystem::SetScreenSize(Vec2 size) {
    screenSize_ = size;
    LayOut();
}

void UiSystem::AddCanvas(Canvas& canvas) {
    for (const Ref<Canvas>& c : canvases_)
        if (c.Get() == &canvas) return;
    canvases_.emplace_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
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
    for (Canvas* canvas : roots_) {
        canvas->Fit(screenSize_);
        const Transform* parent = canvas->GetTransform().Parent();
        Visit(canvas->Owner(), RectTransform::ParentFrame{}, parent ? parent->LocalToWorld() : glm::mat4(1.f), canvas->ScaleFactor());
    }
}

void UiSystem::Visit(SceneObject& object, const RectTransform::ParentFrame& parent, const glm::mat4& parentToWorld, float pixelsPerUnit) {
    if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return;
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;
    for (const auto& b : object.Behaviours()) {
        if (!rect) rect = AsRect(*b);
        if (!graphic) {
            if (Graphic* g = AsGraphic(*b); g && g->IsActiveAndEnabled()) graphic = g;
        }
    }
    if (rect) rect->LayOut(parent);
    const Transform& t = object.GetTransform();
    // Local matrix written out (rotation columns times scale, then the
    // position): the walk makes one for every element every frame.
    const glm::mat3 rotation = glm::mat3_cast(t.LocalRotation());
    const Vec3 scale = t.LocalScale();
    const glm::mat4 local(Vec4(rotation[0] * scale.x, 0.f), Vec4(rotation[1] * scale.y, 0.f), Vec4(rotation[2] * scale.z, 0.f),
                          Vec4(t.LocalPosition(), 1.f));
    const glm::mat4 toWorld = parentToWorld * local;
    RectTransform::ParentFrame frame;
    if (rect) {
        const Vec2 size = rect->SizeIn(parent);
        frame = {size, rect->Pivot()};
        elements_.push_back({&object, graphic, UiGeometry{toWorld, -size * rect->Pivot(), size, pixelsPerUnit}});
    }
    for (Transform* child : t.Children()) Visit(child->Owner(), frame, toWorld, pixelsPerUnit);
}

void UiSystem::BuildDrawList(UiDrawList& list) {
    list.Clear();
    Walk();
    for (const Element& e : elements_)
        if (e.graphic) e.graphic->Build(list, e.geometry, *this);
}

SceneObject* UiSystem::Raycast(Vec2 screenPoint) {
    Walk();
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        if (!it->graphic || !it->graphic->raycastTarget) continue;
        const UiGeometry& g = it->geometry;
        const Vec2 p(glm::inverse(g.localToWorld) * Vec4(screenPoint, 0.f, 1.f));
        if (p.x >= g.min.x && p.y >= g.min.y && p.x <= g.min.x + g.size.x && p.y <= g.min.y + g.size.y) return it->object;
    }
    return nullptr;
}

SceneObject* UiSystem::PointerHit() {
    const int64_t frame = scene_.GetTime().frameCount;
    if (frame != hitFrame_ || pointer_.Position() != hitPosition_) {
        hitFrame_ = frame;
        hitPosition_ = pointer_.Position();
        hit_ = Raycast(hitPosition_);
    }
    return hit_.Get();
}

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
