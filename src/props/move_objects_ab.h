#pragma once
// Pulls a set of objects to a target, one object per frame in turn: each
// move step covers a fixed fraction of that object's remaining way (not
// scaled by the frame time), so with n live objects each one moves every
// n-th frame. An object's effect starts the first time it is found within
// kArrivalDistance of the target; arrived objects keep being pulled, and the
// run ends on the step after the last arrival. Each run counts arrivals on
// its own, so the same object listed twice, or an empty entry, keeps a run
// going for as long as the mover lives.
#include "engine/core/behaviour.h"

#include <vector>

namespace kb {

class MoveObjectsAB final : public Behaviour {
public:
    static constexpr const char* kTypeName = "MoveObjectsAB";

    /// Distance to the target under which an object counts as arrived.
    static constexpr float kArrivalDistance = 0.5f;

    float lerpSpeed = 0.1f;             ///< scene: fraction of the remaining way per move step, 0 to 1 (clamped)
    std::vector<Ref<SceneObject>> objs; ///< scene: the objects pulled from the first frame on
    Ref<SceneObject> trgt;              ///< scene: where they are pulled; read anew at every step

    static void Declare(Declaration<MoveObjectsAB>& d);

    /// Starts one more run that pulls `objects` to `target`.
    void MoveObjects(std::vector<Ref<SceneObject>> objects, Ref<SceneObject> target);

    void OnStart() override;

private:
    Routine C_MoveAnimation(std::vector<Ref<SceneObject>> objects, Ref<SceneObject> target);
};

} // namespace kb
