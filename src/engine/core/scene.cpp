/*
 * Owns the objects of a running scene, calls their behaviours' hooks and frees them. Bringing
 * objects in has two steps: Adopt takes ownership and fills the dispatch lists, and a later
 * activity refresh leads to Refresh, which runs OnCreate and OnEnable. RunFrame advances the clock
 * and then runs starts, physics steps, frame hooks, system passes, destruction and scene loads in
 * a fixed order. Destruction has two steps as well: objects and behaviours are first flagged and
 * told, and their memory goes only in Compact, once the raw pointer lists have dropped them.
 */
#include "engine/core/scene.h"

#include "engine/core/log.h"
#include "engine/core/object_copier.h"
#include "engine/core/scratch.h"
#include "engine/core/scene_registry.h"
#include "engine/core/template.h"
#include "engine/core/trace.h"

#include <algorithm>

namespace kb {

Scene::Scene() { MakeCurrent(); }

Scene::~Scene() {
    // The roots are gathered before any of them is destroyed, because the hooks that DestroyNow
    // calls may add to objects_ and upset a loop over it.
    std::vector<SceneObject*> roots;
    for (auto& o : objects_)
        if (!o->transform_.Parent()) roots.push_back(o.get());
    for (SceneObject* r : roots) DestroyNow(*r);
    Compact();
    objects_.clear();
    // Clears the current scene only if it is still this one, so another scene made current since
    // then stays current.
    Scene* self = this;
    current_.compare_exchange_strong(self, nullptr, std::memory_order_relaxed);
}

// Takes ownership without waking anything. Objects and behaviours draw from one counter: if
// nextOrder_ is 5, an object with two behaviours gets 5 and they get 6 and 7.
SceneObject& Scene::Adopt(std::unique_ptr<SceneObject> object) {
    SceneObject& ref = *object;
    ref.order_ = nextOrder_++;
    objects_.push_back(std::move(object));
    for (auto& b : ref.behaviours_) Register(*b);
    return ref;
}

// A behaviour enters a dispatch list only if its type has that hook's bit, so a type without the
// bit is never called for it. The lists hold raw pointers, which Compact must remove before the
// behaviour is freed.
void Scene::Register(Behaviour& b) {
    b.order_ = nextOrder_++;
    behaviours_.push_back(&b);
    if (b.type_->hooks & kHookFrame) frameList_.push_back(&b);
    if (b.type_->hooks & kHookLateFrame) lateFrameList_.push_back(&b);
    if (b.type_->hooks & kHookFixedStep) fixedStepList_.push_back(&b);
}

// Brings a behaviour in line with its object's activity and its own enabled flag. OnCreate needs
// only an active object, so a disabled behaviour gets it too; OnEnable needs both. Each flag is
// set before its hook, so a nested call from inside the hook does not run the same hook again.
void Scene::Refresh(Behaviour& b) {
    if (b.destroyPending_) return;
    SceneObject& o = *b.owner_;
    if (o.activeInHierarchy_ && !b.created_) {
        b.created_ = true;
        b.OnCreate();
    }
    // Worked out after OnCreate, which may have disabled the behaviour or deactivated its object.
    bool want = o.activeInHierarchy_ && b.enabled_ && b.created_ && !b.destroyPending_;
    if (want && !b.live_) {
        b.live_ = true;
        b.OnEnable();
        if (!b.started_) QueueStart(b);
    } else if (!want && b.live_) {
        b.live_ = false;
        b.OnDisable();
    }
}

void Scene::QueueStart(Behaviour& b) {
    // Switching a behaviour on, off and on again before its start leaves a single entry in the
    // queue.
    if (b.startQueued_) return;
    b.startQueued_ = true;
    pendingStart_.emplace_back(&b);
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    SceneObject& obj = Adopt(std::make_unique<SceneObject>(table_, this, std::move(name)));
    if (parent) obj.transform_.SetParent(&parent->transform_, false);
    else obj.RefreshActive();
    return obj;
}

SceneObject& Scene::Instantiate(const SceneObject& source, SceneObject* parent) {
    Scratch<std::unique_ptr<SceneObject>> copies;
    ObjectCopier::CopyInto(source, table_, this, *copies);
    // CopyInto puts the root first. The reference is to the object, not to the pointer in copies,
    // so it outlives the moves below.
    SceneObject& root = *copies->front();
    // Activity is computed once the whole copy is adopted, so every
    // behaviour of the copy can find its siblings from OnCreate.
    for (auto& c : *copies) Adopt(std::move(c));
    if (parent) root.transform_.SetParent(&parent->transform_, false);
    else root.RefreshActive();
    return root;
}

// Roots wake only after every object of every source is adopted, so an OnCreate in the first tree
// can already find objects of the last.
std::vector<SceneObject*> Scene::InstantiateAll(std::span<const SceneObject* const> sources) {
    std::vector<SceneObject*> roots;
    for (auto& c : ObjectCopier::Copy(sources, table_, this)) {
        if (!c->transform_.Parent()) roots.push_back(c.get());
        Adopt(std::move(c));
    }
    for (SceneObject* r : roots) r->RefreshActive();
    return roots;
}

SceneObject& Scene::Instantiate(const Template& source, SceneObject* parent) { return Instantiate(source.Root(), parent); }

SceneObject& Scene::Place(SceneObject& copy, Vec3 position, Quat rotation) {
    copy.transform_.SetPositionAndRotation(position, rotation);
    return copy;
}

SceneObject& Scene::Instantiate(const Template& source, Vec3 position, Quat rotation, SceneObject* parent) {
    return Instantiate(source.Root(), position, rotation, parent);
}

SceneObject& Scene::Instantiate(const SceneObject& source, Vec3 position, Quat rotation, SceneObject* parent) {
    // Place before waking, so OnCreate sees the final pose.
    Scratch<std::unique_ptr<SceneObject>> copies;
    ObjectCopier::CopyInto(source, table_, this, *copies);
    SceneObject& root = *copies->front();
    for (auto& c : *copies) Adopt(std::move(c));
    // Only links the two transforms. Waking is left to RefreshActive below, when the pose is set.
    if (parent) {
        root.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&root.transform_);
    }
    Place(root, position, rotation);
    root.RefreshActive();
    return root;
}

// Ignores null, an object already marked and one of another scene. With a delay the object is not
// marked yet: asked at time 10 with delay 2, it carries on as usual until 12. Without one it is
// marked at once, which hides it from FindObject and contacts, but its live behaviours keep
// getting frame hooks until DestroyPending runs.
void Scene::Destroy(SceneObject* object, float delay) {
    if (!object || object->destroyPending_ || object->scene_ != this) return;
    if (delay > 0.f) {
        timedDestroys_.push_back({Ref<SceneObject>(object), time_.time + delay});
        return;
    }
    object->destroyPending_ = true;
    pendingDestroy_.emplace_back(object);
}

void Scene::Destroy(Behaviour* behaviour) {
    if (!behaviour || behaviour->destroyPending_ || behaviour->owner_->scene_ != this) return;
    // The behaviour is not flagged here, so asking twice makes two entries; DestroyPending skips
    // the second because the first has set the flag by then.
    pendingBehaviourDestroy_.emplace_back(behaviour);
}

// The mark goes on the root because Replace tests only roots, so keeping one object keeps its
// whole tree.
void Scene::KeepOnLoad(SceneObject& object) { object.transform_.Root().owner_.keepOnLoad_ = true; }

// When several objects share the name, the one adopted first wins.
SceneObject* Scene::FindObject(std::string_view name) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->name_ == name) return o.get();
    return nullptr;
}

bool Scene::LoadScene(std::string_view name) {
    if (!registry_ || !registry_->Has(name)) {
        Log::Error("no scene named \"{}\"", name);
        return false;
    }
    // Frame -1 is below any frame count, so the load is ready the next time RunSceneLoad runs, at
    // the end of the current frame.
    loads_.push_back({std::string(name), -1, {}});
    return true;
}

bool Scene::LoadSceneInBackground(std::string_view name, std::function<void()> done) {
    if (!registry_ || !registry_->Has(name)) {
        Log::Error("no scene named \"{}\"", name);
        return false;
    }
    // RunSceneLoad wants a frame lower than the current one, so a load asked for during frame 10
    // happens at the end of frame 11.
    loads_.push_back({std::string(name), time_.frameCount, std::move(done)});
    return true;
}

void Scene::RemoveSystem(SceneSystem* system) { std::erase(systems_, system); }

void Scene::SendContact(SceneObject& object, const Collision& collision) {
    if (!object.activeInHierarchy_ || object.destroyPending_) return;
    // Sent to disabled behaviours too, so a contact can switch one on.
    for (size_t i = 0; i < object.behaviours_.size(); ++i) {
        Behaviour& b = *object.behaviours_[i];
        if (b.created_ && !b.destroyPending_) b.OnContactBegin(collision);
    }
}

void Scene::SendTrigger(SceneObject& object, const TriggerContact& contact) {
    if (!object.activeInHierarchy_ || object.destroyPending_) return;
    // The size is read again on each turn and no iterator is held, since a hook may add a
    // behaviour to this object.
    for (size_t i = 0; i < object.behaviours_.size(); ++i) {
        Behaviour& b = *object.behaviours_[i];
        if (b.created_ && !b.destroyPending_) b.OnTriggerEnter(contact);
    }
}

void Scene::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        // The swap leaves pendingStart_ free for behaviours that an OnStart switches on. The outer
        // loop then takes those as well, so they start in the same frame.
        startBatch_.swap(pendingStart_);
        for (Ref<Behaviour>& ref : startBatch_) {
            Behaviour* b = ref.Get();
            if (!b) continue;
            b->startQueued_ = false;
            // A behaviour disabled before its start is queued again on enable.
            if (b->started_ || !b->live_ || b->destroyPending_) continue;
            b->started_ = true;
            b->OnStart();
        }
        startBatch_.clear();
    }
}

void Scene::Dispatch(std::vector<Behaviour*>& list, void (Behaviour::*hook)()) {
    // Index loop: hooks may add behaviours, which wait for the next frame.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        // Tested right before the call, so a behaviour switched off by an earlier hook in this
        // pass is skipped.
        if (b && b->live_ && b->started_) (b->*hook)();
    }
}

void Scene::RunFixedSteps() {
    accumulator_ += time_.deltaTime;
    const float frameDelta = time_.deltaTime;
    for (int steps = 0; time_.fixedDeltaTime > 0.f && accumulator_ + 1e-7 >= time_.fixedDeltaTime; ++steps) {
        const float step = time_.fixedDeltaTime;
        if (steps == time_.maximumFixedStepsPerFrame) {
            DropFixedSteps();
            break;
        }
        accumulator_ -= step;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        // Hooks read the step length from deltaTime during the step; the frame's own value is put
        // back after it.
        time_.deltaTime = step;
        Dispatch(fixedStepList_, &Behaviour::OnFixedStep);
        for (SceneSystem* s : systems_) s->FixedStep(*this, step);
        routines_.ResumeFixedStep();
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
    }
}

// Discards whole steps only, so the fraction still counts towards the next frame. With 0.11 left
// and steps of 0.02, five are dropped and 0.01 stays.
void Scene::DropFixedSteps() {
    const double step = time_.fixedDeltaTime;
    const int64_t dropped = int64_t((accumulator_ + 1e-7) / step);
    accumulator_ -= double(dropped) * step;
    // One line for the first frame that drops steps, then one for every hundredth.
    if (droppingFrames_++ % 100 == 0)
        Log::Warning("frame {}: {} physics step(s) dropped: a frame runs at most {} steps of {} s ({} frame(s) so far)",
                     time_.frameCount, dropped, time_.maximumFixedStepsPerFrame, step, droppingFrames_);
}

void Scene::RunFrame(float deltaSeconds) {
    // A negative delta becomes zero and a long one is cut, and unscaled time follows the cut value
    // too. With a maximum of 0.1 and a time scale of 0.5, a frame of 0.5 s counts as 0.1 unscaled
    // and 0.05 scaled.
    float dt = std::clamp(deltaSeconds, 0.f, time_.maximumDeltaTime);
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.unscaledTime += dt;
    time_.time += time_.deltaTime;
    if (trace_) trace_->SetFrame(time_.frameCount, time_.time);
    MakeCurrent();
    for (SceneSystem* s : systems_) s->FrameStart(*this);

    // Must precede the hooks, as Dispatch passes over behaviours that have not started. One
    // enabled later in the frame waits for the next frame's call.
    RunPendingStarts();
    RunFixedSteps();
    Dispatch(frameList_, &Behaviour::OnFrame);
    delayed_.RunDue(time_.time);
    routines_.ResumeFrame();
    for (SceneSystem* s : systems_) s->AnimationPass(*this);
    Dispatch(lateFrameList_, &Behaviour::OnLateFrame);
    for (SceneSystem* s : systems_) s->RenderPass(*this);
    DestroyPending();
    for (SceneSystem* s : systems_) s->FrameEnd(*this);
    // Loads come after the last system pass, so the objects are not replaced while hooks or
    // systems are working through them.
    RunSceneLoad();
    TraceTimeScale();
}

void Scene::DestroyNow(SceneObject& root) {
    Scratch<SceneObject*> subtree;
    auto collect = [&](auto& self, SceneObject& o) -> void {
        subtree->push_back(&o);
        for (Transform* c : o.transform_.children_) self(self, c->owner_);
    };
    collect(collect, root);
    // The whole subtree is switched off before the first OnDestroy below, so that hook finds its
    // relatives still in memory but no longer live.
    for (SceneObject* o : *subtree) {
        o->destroyPending_ = true;
        o->activeInHierarchy_ = false;
        for (auto& b : o->behaviours_) {
            if (b->routineCount_) routines_.EndAll(*b);
            if (b->live_) {
                b->live_ = false;
                b->OnDisable();
            }
        }
    }
    for (SceneObject* o : *subtree)
        for (size_t i = 0; i < o->behaviours_.size(); ++i) {
            Behaviour& b = *o->behaviours_[i];
            b.destroyPending_ = true;
            if (b.created_) b.OnDestroy();
        }
    // Takes the root out of a surviving parent's child list, which would otherwise point at freed
    // memory after Compact.
    root.transform_.Detach();
    needsCompact_ = true;
}

void Scene::DestroyPending() {
    for (auto it = timedDestroys_.begin(); it != timedDestroys_.end();) {
        if (it->due <= time_.time + kTimeEpsilon) {
            // An object that is already gone reads as null, which Destroy ignores; the entry is
            // dropped either way.
            Destroy(it->object.Get());
            it = timedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    // OnDestroy may destroy more: go until nothing is pending.
    while (!pendingDestroy_.empty() || !pendingBehaviourDestroy_.empty()) {
        Scratch<Ref<Behaviour>> behaviours;
        // Hooks called in the loop may queue more, so the batch is swapped out and new entries go
        // to the emptied list for the next round.
        behaviours->swap(pendingBehaviourDestroy_);
        for (Ref<Behaviour>& ref : *behaviours) {
            Behaviour* b = ref.Get();
            if (!b || b->destroyPending_) continue;
            if (b->routineCount_) routines_.EndAll(*b);
            if (b->live_) {
                b->live_ = false;
                b->OnDisable();
            }
            b->destroyPending_ = true;
            if (b->created_) b->OnDestroy();
            needsCompact_ = true;
        }
        Scratch<Ref<SceneObject>> objects;
        objects->swap(pendingDestroy_);
        for (Ref<SceneObject>& ref : *objects)
            if (SceneObject* o = ref.Get()) DestroyNow(*o);
    }
    if (needsCompact_) Compact();
}

// The pointer lists are cleaned first, while the flag they test can still be read. Dead items are
// then moved out of their owners, which leaves null pointers to erase.
void Scene::Compact() {
    needsCompact_ = false;
    auto gone = [](Behaviour* b) { return b->destroyPending_; };
    std::erase_if(behaviours_, gone);
    std::erase_if(frameList_, gone);
    std::erase_if(lateFrameList_, gone);
    std::erase_if(fixedStepList_, gone);
    Scratch<std::unique_ptr<SceneObject>> dead;
    Scratch<std::unique_ptr<Behaviour>> deadBehaviours;
    for (auto& o : objects_) {
        // A dead object keeps its behaviours and frees them with itself.
        if (o->destroyPending_) continue;
        auto& list = o->behaviours_;
        for (auto& b : list)
            if (b->destroyPending_) deadBehaviours->push_back(std::move(b));
        std::erase(list, nullptr);
    }
    for (auto& o : objects_)
        if (o->destroyPending_) dead->push_back(std::move(o));
    std::erase(objects_, nullptr);
    // Freed last: nothing in the scene points at them any more.
    deadBehaviours->clear();
    dead->clear();
}

void Scene::RunSceneLoad() {
    if (loads_.empty()) return;
    std::vector<PendingLoad> ready, later;
    // Sorted out before any load runs, so a load requested by a scene's own setup or by a done
    // callback lands in the new loads_ and waits for a later call.
    for (auto& l : loads_) (l.frame < time_.frameCount ? ready : later).push_back(std::move(l));
    loads_ = std::move(later);
    for (PendingLoad& load : ready) {
        Replace(load.name);
        if (load.done) load.done();
    }
}

bool Scene::LoadSceneNow(std::string_view name) {
    if (!registry_ || !registry_->Has(name)) {
        Log::Error("no scene named \"{}\"", name);
        return false;
    }
    // The copy keeps the name valid even if the view points into an object that Replace frees.
    Replace(std::string(name));
    return true;
}

// Destroys and frees the old scene before the new one is built, so a loader that fails leaves only
// the kept objects and whatever it had made. Find is used without a check, relying on the Has test
// made when the load was requested.
void Scene::Replace(const std::string& name) {
    std::vector<SceneObject*> roots;
    for (auto& o : objects_)
        if (!o->transform_.Parent() && !o->keepOnLoad_ && !o->destroyPending_) roots.push_back(o.get());
    for (SceneObject* r : roots) DestroyNow(*r);
    Compact();
    name_ = name;
    if (trace_) trace_->Event("scene", {{"name", name_}});
    if (!(*registry_->Find(name))(*this)) Log::Error("scene \"{}\" failed to load", name);
}

// Writes an event only when one of the two values has changed. They are remembered even with no
// trace attached, so a trace added later sees only the next change.
void Scene::TraceTimeScale() {
    if (time_.timeScale == tracedTimeScale_ && time_.fixedDeltaTime == tracedFixedDelta_) return;
    tracedTimeScale_ = time_.timeScale;
    tracedFixedDelta_ = time_.fixedDeltaTime;
    if (trace_) trace_->Event("time_scale", {{"value", time_.timeScale}, {"fixed_delta", time_.fixedDeltaTime}});
}

} // namespace kb
