#pragma once
// Owns the confetti effect that the win screen switches on.
#include "engine/core/behaviour.h"
#include "engine/core/scene_instance.h"
#include "engine/core/scene_object.h"

namespace kb {

class CameraMovement final : public Behaviour {
public:
    static constexpr const char* kTypeName = "CameraMovement";

    Ref<SceneObject> _confettiVfx; ///< scene: the confetti effect object

    static void Declare(Declaration<CameraMovement>& d) {
        d.Field("_confettiVfx", &CameraMovement::_confettiVfx, "confetti effect shown with the win screen");
    }

    static CameraMovement* Instance() { return SceneInstance<CameraMovement>::Get(); }

    void Init() { SetActiveConfetti(false); }
    void SetActiveConfetti(bool value) {
        if (SceneObject* c = _confettiVfx.Get()) c->SetActive(value);
    }

    void OnCreate() override { SceneInstance<CameraMovement>::Set(*this); }
};

} // namespace kb
