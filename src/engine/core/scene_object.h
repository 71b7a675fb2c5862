#pragma once
// An entity of the scene hierarchy: a name, an active flag, a tag, a layer,
// a transform and its behaviours, which it owns. A scene object either lives
// in a scene or belongs to a template (a stored hierarchy that is never
// awake and only serves as the source of copies).
#include "engine/core/behaviour.h"
#include "engine/core/transform.h"

#include <memory>
#include <string>
#include <vector>

namespace kb {

class Scene;

class SceneObject final : public Object {
public:
    /// `scene` is null for template objects.
    /// Enters `table` (its scene's, or its template's when `scene` is null).
    SceneObject(ObjectTable& table, Scene* scene, std::string name);
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    /// Active and every parent active; always false for template objects.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Scene* GetScene() const { return scene_; }
    bool IsTemplate() const { return scene_ == nullptr; }
    /// Destroy was called; the object goes at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }
    /// Rises with every object made in the scene: the order of Scene::Objects().
    uint64_t CreationOrder() const { return order_; }

    template <class T> T* AddBehaviour() { return static_cast<T*>(AddBehaviour(TypeRegistry::Of<T>())); }
    /// Null (and a log error) for a type that cannot be created.
    Behaviour* AddBehaviour(const TypeInfo& type);

    const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours_; }
    template <class T> T* GetBehaviour() const;
    template <class T> std::vector<T*> GetBehaviours() const;
    /// This object first, then its descendants depth first.
    template <class T> T* GetBehaviourInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetBehavioursInChildren(bool includeInactive = false) const;
    /// This object first, then its ancestors.
    template <class T> T* GetBehaviourInParent() const;

private:
    friend class Scene;
    friend class Transform;
    friend class ObjectCopier;

    /// Recomputes active-in-hierarchy here and below and runs the hooks that follow.
    void RefreshActive();
    /// Sets active-in-hierarchy here and below, listing the objects visited.
    void UpdateActivity(std::vector<SceneObject*>& subtree);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool keepOnLoad_ = false;
    uint64_t order_ = 0;
    Scene* scene_;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

template <class T> T* SceneObject::GetBehaviour() const {
    for (auto& b : behaviours_)
        if (auto* t = BehaviourAs<T>(b.get()); t && !b->destroyPending_) return t;
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::GetBehaviours() const {
    std::vector<T*> out;
    for (auto& b : behaviours_)
        if (auto* t = BehaviourAs<T>(b.get()); t && !b->destroyPending_) out.push_back(t);
    return out;
}

template <class T> T* SceneObject::GetBehaviourInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !IsTemplate()) return nullptr;
    if (T* t = GetBehaviour<T>()) return t;
    for (Transform* c : transform_.Children())
        if (T* t = c->Owner().GetBehaviourInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::GetBehavioursInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto visit = [&](auto& self, const SceneObject& o) -> void {
        if (!includeInactive && !o.activeInHierarchy_ && !o.IsTemplate()) return;
        for (T* t : o.GetBehaviours<T>()) out.push_back(t);
        for (Transform* c : o.transform_.Children()) self(self, c->Owner());
    };
    visit(visit, *this);
    return out;
}

template <class T> T* SceneObject::GetBehaviourInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (T* found = t->Owner().GetBehaviour<T>()) return found;
    return nullptr;
}

inline Transform& Behaviour::GetTransform() const { return owner_->GetTransform(); }
template <class T> T* Behaviour::GetBehaviour() const { return owner_->GetBehaviour<T>(); }
template <class T> T* Behaviour::GetBehaviourInChildren(bool includeInactive) const { return owner_->GetBehaviourInChildren<T>(includeInactive); }
template <class T> T* Behaviour::GetBehaviourInParent() const { return owner_->GetBehaviourInParent<T>(); }

} // namespace kb
