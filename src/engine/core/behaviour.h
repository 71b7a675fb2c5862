#pragma once
// Base of every component on a scene object. A type overrides only the
// hooks it needs; only types that override OnFrame, OnLateFrame or
// OnFixedStep are in those dispatch lists (found at compile time from the
// type of &T::OnFrame, see HookMaskOf).
//
// Life of a behaviour: OnCreate the first time its object is active;
// OnEnable / OnDisable as it becomes active-and-enabled or stops being so;
// OnStart once, before its first frame; OnDestroy at the end of the frame
// it is destroyed in.
#include "engine/core/contact.h"
#include "engine/core/declaration.h"
#include "engine/core/routine.h"

#include <string_view>
#include <type_traits>

namespace kb {

class Scene;
class SceneObject;
class Services;
class Transform;
struct Time;

class Behaviour : public Object {
public:
    /// References to "any behaviour" (Ref<Behaviour>) name this type.
    static constexpr const char* kTypeName = "Behaviour";
    ~Behaviour() override = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnFixedStep() {}
    virtual void OnContactBegin(const Collision&) {}
    virtual void OnTriggerEnter(const TriggerContact&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    SceneObject& Owner() const { return *owner_; }
    /// Rises with every object and behaviour made in the scene.
    uint64_t CreationOrder() const { return order_; }
    Transform& GetTransform() const;
    /// The scene the owner lives in; a template's behaviours have none.
    Scene& GetScene() const;
    const Time& GetTime() const;
    /// The run's services (pointer, random numbers, store, ...), through the scene.
    const Services& GetServices() const;
    const TypeInfo& Type() const { return *type_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return live_; }

    /// Runs the routine's first pass now; it is then resumed by the frame loop.
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    /// Calls the declared method `method` after `delay` seconds of game time.
    void Invoke(std::string_view method, float delay);

    template <class T> T* GetBehaviour() const;
    template <class T> T* GetBehaviourInChildren(bool includeInactive = false) const;
    template <class T> T* GetBehaviourInParent() const;

private:
    friend class Scene;
    friend class SceneObject;
    friend class RoutineScheduler;
    friend class TypeRegistry;
    friend class ObjectCopier;

    SceneObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    uint64_t order_ = 0;      ///< creation order within the scene
    uint32_t routineCount_ = 0;
    bool enabled_ = true;
    bool created_ = false;    ///< OnCreate ran
    bool live_ = false;       ///< active and enabled, OnEnable ran
    bool started_ = false;    ///< OnStart ran
    bool startQueued_ = false;
    bool destroyPending_ = false;
};

template <class T> constexpr uint32_t HookMaskOf() {
    uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>) mask |= kHookFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Behaviour::*)()>) mask |= kHookLateFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnFixedStep), void (Behaviour::*)()>) mask |= kHookFixedStep;
    return mask;
}

template <class T> TypeInfo& TypeRegistry::Make() {
    static_assert(std::is_base_of_v<Behaviour, T>, "declarations are for behaviours");
    auto info = std::make_unique<TypeInfo>();
    info->name = T::kTypeName;
    info->type = typeid(T);
    info->hooks = HookMaskOf<T>();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info->create = [] { return std::unique_ptr<Behaviour>(std::make_unique<T>()); };
    if constexpr (std::is_same_v<T, Behaviour>) info->isInstance = [](const Behaviour&) { return true; };
    else info->isInstance = [](const Behaviour& b) { return dynamic_cast<const T*>(&b) != nullptr; };
    if constexpr (requires(Declaration<T>& d) { T::Declare(d); }) {
        Declaration<T> d(*info);
        T::Declare(d);
    }
    return Add(std::move(info));
}

template <class V> const ValueOps& OpsOf() {
    static const ValueOps ops = [] {
        ValueOps o;
        o.type = typeid(V);
        if constexpr (std::is_enum_v<V>) {
            o.kind = ValueOps::Kind::Enum;
            o.enumNames = [] { return &EnumNamesOf<V>(); };
            o.getInt = [](const void* p) { return static_cast<int>(*static_cast<const V*>(p)); };
            o.setInt = [](void* p, int v) { *static_cast<V*>(p) = static_cast<V>(v); };
        } else if constexpr (IsRef<V>::value) {
            using Target = typename IsRef<V>::Target;
            o.kind = ValueOps::Kind::Ref;
            if constexpr (std::is_base_of_v<Behaviour, Target>)
                o.refTarget = [] { return &TypeRegistry::Of<Target>(); };
            o.getHandle = [](const void* p) { return static_cast<const V*>(p)->GetHandle(); };
            o.setHandle = [](void* p, Handle h) { *static_cast<V*>(p) = V::FromHandle(h); };
        } else if constexpr (IsVector<V>::value) {
            using E = typename IsVector<V>::Element;
            o.kind = ValueOps::Kind::Array;
            o.element = [] { return &OpsOf<E>(); };
            o.size = [](const void* p) { return static_cast<const V*>(p)->size(); };
            o.resize = [](void* p, size_t n) { static_cast<V*>(p)->resize(n); };
            o.at = [](void* p, size_t i) -> void* { return &(*static_cast<V*>(p))[i]; };
        } else if constexpr (DeclaredValue<V>) {
            o.kind = ValueOps::Kind::Struct;
            o.members = [] { return &MembersOf<V>(); };
        }
        return o;
    }();
    return ops;
}

/// `b` as a T, or null. A final type is matched by its declaration, a
/// pointer compare; others need the run-time cast, which walks the class
/// tree (and compares names) on every miss, and lookups mostly miss.
template <class T> T* BehaviourAs(Behaviour* b) {
    using Exact = std::remove_cv_t<T>;
    if constexpr (std::is_final_v<Exact>) return &b->Type() == &TypeRegistry::Of<Exact>() ? static_cast<T*>(b) : nullptr;
    else return dynamic_cast<T*>(b);
}

} // namespace kb
