/*
 * Runs each pull as its own routine, which walks its list round and round, moving one live object
 * per frame and counting first arrivals until none remain. OnStart launches the run for the
 * scene's lists, and MoveObjects can add others beside it. Runs share only lerpSpeed; the list,
 * target and arrival count belong to each run.
 */
#include "props/move_objects_ab.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/math/math_util.h"
#include "props/i_effect.h"

#include <algorithm>

namespace kb {
namespace {

// Treats an object already marked for destruction like an empty reference, so a run neither moves
// it nor starts its effect.
SceneObject* Live(const Ref<SceneObject>& ref) {
    SceneObject* o = ref.Get();
    return o && !o->IsDestroyPending() ? o : nullptr;
}

} // namespace

void MoveObjectsAB::Declare(Declaration<MoveObjectsAB>& d) {
    d.Field("lerpSpeed", &MoveObjectsAB::lerpSpeed, "fraction of the remaining way per move step, 0 to 1 (default 0.1)")
        .Range(0, 1)
        .Field("objs", &MoveObjectsAB::objs, "objects pulled to the target; each carries an effect")
        .Field("trgt", &MoveObjectsAB::trgt, "where the objects are pulled");
}

void MoveObjectsAB::MoveObjects(std::vector<Ref<SceneObject>> objects, Ref<SceneObject> target) {
    StartRoutine(C_MoveAnimation(std::move(objects), target));
}

void MoveObjectsAB::OnStart() { MoveObjects(objs, trgt); }

// The parameters are taken by value because the routine outlives the call that started it.
Routine MoveObjectsAB::C_MoveAnimation(std::vector<Ref<SceneObject>> objects, Ref<SceneObject> target) {
    std::vector<Handle> arrived;
    int remaining = int(objects.size());
    if (remaining == 0) co_return;
    // A pass that finds no live object could never end the run: every entry
    // left is empty or destroyed for good, so the run ends there.
    bool movedThisPass = false;
    for (int i = 0;;) {
        if (i >= int(objects.size())) {
            if (remaining <= 0 || !movedThisPass) co_return;
            i = 0;
            movedThisPass = false;
        }
        if (remaining <= 0) co_return;
        SceneObject* object = Live(objects[i]);
        if (!object) {
            ++i;
            continue;
        }
        SceneObject* goal = Live(target);
        if (!goal) {
            Log::Error("{}: the target of the objects it moves is missing; the move stops", Owner().Name());
            co_return;
        }
        Vec3 position = object->GetTransform().Position();
        Vec3 targetPosition = goal->GetTransform().Position();
        Handle id = object->GetHandle();
        if (Distance(position, targetPosition) < kArrivalDistance && std::find(arrived.begin(), arrived.end(), id) == arrived.end()) {
            --remaining;
            arrived.push_back(id);
            if (IEffect* effect = object->GetBehaviour<IEffect>()) effect->StartEffect();
            else Log::Error("{}: {} arrived but has no effect to start", Owner().Name(), object->Name());
        }
        // With a still target and a lerpSpeed of 0.1, a distance of 10 becomes 9, then 8.1, and
        // drops below 0.5 after 29 steps.
        object->GetTransform().SetPosition(position + (targetPosition - position) * Clamp01(lerpSpeed));
        movedThisPass = true;
        // Objects may be destroyed during this wait, so object and goal are looked up again on
        // each turn.
        co_await NextFrame{};
        ++i;
    }
}

} // namespace kb
