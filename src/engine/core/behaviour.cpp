/*
 * Passes a behaviour's requests on to its owner's scene, which runs routines and delayed calls; a
 * refused request is logged and dropped.
 */
#include "engine/core/behaviour.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace kb {

// The owner must be in a scene: the pointer is not checked.
Scene& Behaviour::GetScene() const { return *owner_->GetScene(); }

const Time& Behaviour::GetTime() const { return GetScene().GetTime(); }

const Services& Behaviour::GetServices() const { return GetScene().GetServices(); }

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without a scene, as in a template, only the flag changes.
    if (Scene* s = owner_->GetScene()) s->Refresh(*this);
}

void Behaviour::StartRoutine(Routine routine) {
    if (!owner_->ActiveInHierarchy()) {
        Log::Error("{}: cannot start a routine on {}: the object is inactive", owner_->Name(), type_->name);
        return;
    }
    GetScene().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopAllRoutines() {
    if (routineCount_) GetScene().Routines().EndAll(*this);
}

void Behaviour::Invoke(std::string_view method, float delay) {
    const MethodInfo* m = type_->FindMethod(method);
    if (!m) {
        Log::Error("{}: {} has no method \"{}\" to invoke", owner_->Name(), type_->name, method);
        return;
    }
    Scene& s = GetScene();
    // The due time is absolute: delay 0.5 at time 12 gives 12.5.
    s.Delayed().Add(*this, *m, s.GetTime().time + delay);
}

} // namespace kb
