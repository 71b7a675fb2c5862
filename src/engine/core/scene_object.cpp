#include "engine/core/scene_object.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scratch.h"

namespace kb {

SceneObject::SceneObject(ObjectTable& table, Scene* scene, std::string name) : name_(std::move(name)), scene_(scene) {
    EnterTable(table);
}

SceneObject::~SceneObject() {
    // Behaviours first: they may still look at their object while going.
    behaviours_.clear();
    transform_.Detach();
    if (!transform_.children_.empty()) transform_.HierarchyChanged();
    for (Transform* child : transform_.children_) child->parent_ = nullptr;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void SceneObject::RefreshActive() {
    if (!scene_) return; // template objects never wake
    // Flags first for the whole subtree, hooks after: a behaviour waking on
    // the root already sees its children active.
    Scratch<SceneObject*> subtree;
    UpdateActivity(*subtree);
    // Hooks may add behaviours or objects: walk by index over what is there.
    for (SceneObject* o : *subtree)
        for (size_t i = 0; i < o->behaviours_.size(); ++i) scene_->Refresh(*o->behaviours_[i]);
}

void SceneObject::UpdateActivity(std::vector<SceneObject*>& subtree) {
    const Transform* parent = transform_.Parent();
    bool now = activeSelf_ && !destroyPending_ && (!parent || parent->Owner().activeInHierarchy_);
    if (activeInHierarchy_ && !now)
        for (auto& b : behaviours_)
            if (b->routineCount_) scene_->Routines().EndAll(*b);
    activeInHierarchy_ = now;
    subtree.push_back(this);
    for (Transform* c : transform_.children_) c->owner_.UpdateActivity(subtree);
}

Behaviour* SceneObject::AddBehaviour(const TypeInfo& type) {
    if (!type.create) {
        Log::Error("{}: cannot add {}: the type cannot be created", name_, type.name);
        return nullptr;
    }
    std::unique_ptr<Behaviour> b = type.create();
    b->owner_ = this;
    b->type_ = &type;
    b->EnterTable(*Table());
    Behaviour* raw = b.get();
    behaviours_.push_back(std::move(b));
    if (scene_) {
        scene_->Register(*raw);
        scene_->Refresh(*raw);
    }
    return raw;
}

} // namespace kb
