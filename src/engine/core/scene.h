#pragma once
// The live world: owns its scene objects, runs the frame, keeps time.
//
// Frame order (RunFrame):
//   0. each system's FrameStart (service answers)
//   1. pending OnStarts, including those of objects made by other OnStarts
//   2. while the accumulator of game time allows: OnFixedStep, each
//      system's FixedStep (the physics step and its contact and trigger
//      events), routines waiting for the physics step
//   3. OnFrame
//   4. delayed calls that are due, then routines whose wait ended
//   5. each system's AnimationPass (animation and IK)
//   6. OnLateFrame
//   7. each system's RenderPass
//   8. deferred destruction, then a pending scene load
// The frame delta is clamped to Time::maximumDeltaTime.
#include "engine/core/delayed_calls.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene_parts.h"
#include "engine/core/scene_system.h"
#include "engine/core/services.h"
#include "engine/core/time.h"

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kb {

class SceneRegistry;
class Template;
class Trace;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene being run (the last one made, or the last to run a frame),
    /// for the static lookups the game's rules prescribe (Singleton,
    /// SceneInstance). The process's only global: everything a run changes
    /// hangs off its scene.
    static Scene* Current() { return current_.load(std::memory_order_relaxed); }
    /// Makes this the current scene (as running a frame does).
    void MakeCurrent() { current_.store(this, std::memory_order_relaxed); }

    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    /// Copies a template or a live object (with all its children) into the
    /// scene. References inside the copy are remapped to the copy.
    SceneObject& Instantiate(const Template& source, SceneObject* parent = nullptr);
    SceneObject& Instantiate(const Template& source, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    SceneObject& Instantiate(const SceneObject& source, SceneObject* parent = nullptr);
    SceneObject& Instantiate(const SceneObject& source, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    /// Copies several hierarchies as roots of the scene (a scene file's
    /// objects): references between them are remapped to the copies, and
    /// nothing wakes before all of them are in the scene. Returns the roots.
    std::vector<SceneObject*> InstantiateAll(std::span<const SceneObject* const> sources);

    /// Destroys at the end of this frame (or of the frame `delay` seconds of game time ahead).
    void Destroy(SceneObject* object, float delay = 0.f);
    void Destroy(Behaviour* behaviour);
    /// Marks the root of `object`'s hierarchy to survive scene loads.
    void KeepOnLoad(SceneObject& object);

    /// First live, active T in creation order, or null.
    template <class T> T* Find() const;
    template <class T> std::vector<T*> FindAll() const;
    /// First active object with this name, or null.
    SceneObject* FindObject(std::string_view name) const;
    /// Every live object, in creation order.
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }

    void SetRegistry(const SceneRegistry* registry) { registry_ = registry; }
    /// Replaces the scene at the end of this frame. False (and a log error)
    /// for an unknown name.
    bool LoadScene(std::string_view name);
    /// Replaces the scene at once; for the first scene of a run, before any frame.
    bool LoadSceneNow(std::string_view name);
    /// Loads on a later frame and then calls `done`.
    bool LoadSceneInBackground(std::string_view name, std::function<void()> done = {});
    const std::string& Name() const { return name_; }

    void RunFrame(float deltaSeconds);

    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    RoutineScheduler& Routines() { return routines_; }
    DelayedCalls& Delayed() { return delayed_; }
    /// Systems are not owned; they must outlive the scene or be removed.
    void AddSystem(SceneSystem* system) { systems_.push_back(system); }
    void RemoveSystem(SceneSystem* system);
    /// The first added system of type T, or null.
    template <class T> T* FindSystem() const;
    /// What the run offers behaviours (see Services); not owned.
    void SetServices(const Services* services) { services_ = services; }
    const Services& GetServices() const { return services_ ? *services_ : kNoServices; }
    /// Run state other modules keep for this scene (see SceneParts).
    template <class T> T& Part() const { return parts_.Get<T>(); }
    /// The handles of this scene's objects and behaviours.
    const ObjectTable& Table() const { return table_; }
    /// Counts the changes of parent among existing transforms of this scene.
    uint64_t HierarchyVersion() const { return hierarchyVersion_; }
    void SetTrace(Trace* trace) { trace_ = trace; }
    Trace* GetTrace() const { return trace_; }

    /// Delivers a contact or trigger event to the behaviours of `object`.
    void SendContact(SceneObject& object, const Collision& collision);
    void SendTrigger(SceneObject& object, const TriggerContact& contact);

private:
    friend class SceneObject;
    friend class Behaviour;
    friend class ObjectCopier;
    friend class Transform;

    SceneObject& Adopt(std::unique_ptr<SceneObject> object);
    void Register(Behaviour& b);
    /// Runs whichever of OnCreate / OnEnable / OnDisable the behaviour's
    /// state now calls for.
    void Refresh(Behaviour& b);
    void QueueStart(Behaviour& b);
    void RunPendingStarts();
    void Dispatch(std::vector<Behaviour*>& list, void (Behaviour::*hook)());
    void RunFixedSteps();
    void DropFixedSteps();
    void DestroyPending();
    void DestroyNow(SceneObject& object);
    void Compact();
    void RunSceneLoad();
    void Replace(const std::string& name);
    void TraceTimeScale();
    SceneObject& Place(SceneObject& copy, Vec3 position, Quat rotation);

    // Atomic only so that a service thread's log line may ask which run is current.
    static inline std::atomic<Scene*> current_{nullptr};

    // First: the table and the parts outlive the objects that use them.
    ObjectTable table_;
    mutable SceneParts parts_; ///< state of the run, kept apart from the scene's own
    uint64_t hierarchyVersion_ = 0;
    Time time_;
    double accumulator_ = 0.0;
    int64_t droppingFrames_ = 0; ///< frames that had more physics steps due than they may run
    RoutineScheduler routines_{time_};
    DelayedCalls delayed_;
    std::vector<SceneSystem*> systems_;
    Trace* trace_ = nullptr;
    const Services* services_ = nullptr;
    static inline const Services kNoServices{};
    const SceneRegistry* registry_ = nullptr;
    std::string name_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Behaviour*> behaviours_; ///< creation order; null holes until Compact
    std::vector<Behaviour*> frameList_, lateFrameList_, fixedStepList_;
    std::vector<Ref<Behaviour>> pendingStart_, startBatch_;
    std::vector<Ref<SceneObject>> pendingDestroy_;
    std::vector<Ref<Behaviour>> pendingBehaviourDestroy_;
    struct TimedDestroy {
        Ref<SceneObject> object;
        double due;
    };
    std::vector<TimedDestroy> timedDestroys_;
    bool needsCompact_ = false;
    uint64_t nextOrder_ = 1;

    struct PendingLoad {
        std::string name;
        int64_t frame;
        std::function<void()> done;
    };
    std::vector<PendingLoad> loads_;
    float tracedTimeScale_ = 1.f, tracedFixedDelta_ = 0.02f;
};

template <class T> T* Scene::Find() const {
    for (Behaviour* b : behaviours_)
        if (b && !b->destroyPending_ && b->Owner().ActiveInHierarchy())
            if (T* t = BehaviourAs<T>(b)) return t;
    return nullptr;
}

template <class T> T* Scene::FindSystem() const {
    for (SceneSystem* s : systems_)
        if (T* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
}

template <class T> std::vector<T*> Scene::FindAll() const {
    std::vector<T*> out;
    for (Behaviour* b : behaviours_)
        if (b && !b->destroyPending_ && b->Owner().ActiveInHierarchy())
            if (T* t = BehaviourAs<T>(b)) out.push_back(t);
    return out;
}

} // namespace kb
