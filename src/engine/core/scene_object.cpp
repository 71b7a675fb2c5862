#include "engine/core/scene_object.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace kb {

SceneObject::SceneObject(Scene* scene, std::string name) : name_(std::move(name)), scene_(scene) {}

SceneObject::~SceneObject() {
    // Behaviours first: they may still look at their object while going.
    behaviours_.clear();
    transform_.Detach();
    for (Transform* child : transform_.children_) child->parent_ = nullptr;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void SceneObject::RefreshActive() {
    if (!scene_) return; // template objects never wake
    const Transform* parent = transform_.Parent();
    bool now = activeSelf_ && !destroyPending_ && (!parent || parent->Owner().activeInHierarchy_);
    bool was = activeInHierarchy_;
    activeInHierarchy_ = now;
    if (was && !now)
        for (auto& b : behaviours_)
            if (b->routineCount_) scene_->Routines().EndAll(*b);
    // Hooks may add behaviours or children: walk by index over what is there.
    for (size_t i = 0; i < behaviours_.size(); ++i) scene_->Refresh(*behaviours_[i]);
    std::vector<Transform*> children = transform_.children_;
    for (Transform* c : children)
        if (c->parent_ == &transform_) c->owner_.RefreshActive();
}

Behaviour* SceneObject::AddBehaviour(const TypeInfo& type) {
    if (!type.create) {
        Log::Error("{}: cannot add {}: the type cannot be created", name_, type.name);
        return nullptr;
    }
    std::unique_ptr<Behaviour> b = type.create();
    b->owner_ = this;
    b->type_ = &type;
    Behaviour* raw = b.get();
    behaviours_.push_back(std::move(b));
    if (scene_) {
        scene_->Register(*raw);
        scene_->Refresh(*raw);
    }
    return raw;
}

} // namespace kb
