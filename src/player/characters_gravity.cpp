/*
 * A routine refreshes isGrounded, OnFrame turns time without ground into a downward force, and the
 * drag functions rewrite the drags of the bodies in rbs. The first two meet only in isGrounded, so
 * the pull can react about one check interval late. OnStart fills rbs, and until then the drag
 * functions have no bodies to change.
 */
#include "player/characters_gravity.h"

#include "engine/core/time.h"
#include "engine/math/math_util.h"
#include "engine/physics/physics.h"
#include "player/character_bodies.h"

namespace kb {

void CharactersGravity::Declare(Declaration<CharactersGravity>& d) {
    d.Field("isGrounded", &CharactersGravity::isGrounded, "grounded until the first ground test")
        .Field("hips", &CharactersGravity::hips, "the object the ground is tested below")
        .Field("hipsRb", &CharactersGravity::hipsRb, "the body pulled down on long flights")
        .Field("canFall", &CharactersGravity::canFall, "permits the fall pull (default false)");
}

void CharactersGravity::OnStart() {
    rbs = CharacterBodies(Owner());
    StartRoutine(CheckGround());
}

Routine CharactersGravity::CheckGround() {
    while (IsActiveAndEnabled()) {
        if (SceneObject* h = hips.Get()) {
            // One unit deeper into the scene than the hips, so the
            // character's own colliders stay out of the tested column.
            Vec3 origin = h->GetTransform().Position() + Vec3(0.f, 0.f, 1.f);
            isGrounded = Physics::Raycast(origin, Vec3(0.f, -1.f, 0.f), kGroundDistance);
        }
        co_await Seconds{kCheckInterval};
    }
}

void CharactersGravity::OnFrame() {
    if (isGrounded) {
        airTimer = 0.f;
        return;
    }
    airTimer += GetTime().deltaTime;
    // The timer counts from the loss of ground, so the pull sets in at about 2.1 and reaches 6
    // after two seconds.
    if (airTimer > kFallDelay && canFall)
        if (Body* b = hipsRb.Get()) b->AddForce(Vec3(0.f, -1.f, 0.f) * airTimer * kFallForce, ForceMode::Force);
}

void CharactersGravity::SetDrag(float val) {
    for (Ref<Body>& r : rbs)
        if (Body* b = r.Get()) b->SetDrag(Lerp(b->Drag(), val, kDragStep));
}

void CharactersGravity::LerpDrag(float toDrag, float timer) { StartRoutine(DragLerpEffect(toDrag, timer)); }

Routine CharactersGravity::DragLerpEffect(float toDrag, float timer) {
    if (isExcecuting) co_return;
    // Set before the first wait, so a second call during the delay is dropped too and cannot
    // remember overridden drags as the originals.
    isExcecuting = true;
    co_await Seconds{kDragOverrideDelay};
    std::vector<float> remembered;
    remembered.reserve(rbs.size());
    for (Ref<Body>& r : rbs) {
        Body* b = r.Get();
        // A body that is gone still takes a slot, which keeps remembered[i] matched to rbs[i] for
        // the restore.
        remembered.push_back(b ? b->Drag() : 0.f);
        if (b) b->SetDrag(toDrag);
    }
    co_await Seconds{timer};
    for (size_t i = 0; i < rbs.size(); ++i)
        if (Body* b = rbs[i].Get()) b->SetDrag(remembered[i]);
    isExcecuting = false;
}

} // namespace kb
