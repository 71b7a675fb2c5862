#pragma once
// Shapes a character's flight: a ground test under the hips every 0.1 s of
// game time, an extra downward pull on the hips that grows with the time in
// the air (only once the character has been airborne for more than 0.7 s and
// falling is permitted), and the air drag of all its bodies, nudged a step at
// a time (SetDrag) or overridden for a while (LerpDrag).
//
// The pull is added once per frame, not per physics step, and comes on top
// of the engine's own gravity. The drag override is written once and not
// held: other writers may change the drags during it, and the restore puts
// back the drags remembered when it was written.
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/physics/body.h"

#include <vector>

namespace kb {

class CharactersGravity final : public Behaviour {
public:
    static constexpr const char* kTypeName = "CharactersGravity";

    static constexpr float kCheckInterval = 0.1f; ///< seconds of game time between ground tests
    static constexpr float kGroundDistance = 1.5f;
    static constexpr float kFallDelay = 0.7f;     ///< seconds airborne before the pull starts
    static constexpr float kFallForce = 3.f;      ///< pull per second airborne
    static constexpr float kDragStep = 0.01f;     ///< fraction of the way per SetDrag call
    static constexpr float kDragOverrideDelay = 1.f;

    bool isGrounded = false;     ///< scene (initial): the last ground test found ground
    Ref<SceneObject> hips;       ///< scene: where the ground is tested from
    Ref<Body> hipsRb;            ///< scene: the body that gets the fall pull
    std::vector<Ref<Body>> rbs;  ///< the bodies at and below this object, gathered at start
    float airTimer = 0.f;        ///< seconds since the ground was last seen
    bool canFall = false;        ///< scene (initial); rewritten by the shooting every frame
    bool isExcecuting = false;   ///< a drag override is in progress

    static void Declare(Declaration<CharactersGravity>& d);

    /// One smoothing step of every body's drag towards `val`.
    void SetDrag(float val);
    /// Overrides every drag with `toDrag` 1 s from now for `timer` seconds;
    /// dropped while another override is in progress.
    void LerpDrag(float toDrag, float timer);

    void OnStart() override;
    void OnFrame() override;

private:
    Routine CheckGround();
    Routine DragLerpEffect(float toDrag, float timer);
};

} // namespace kb
