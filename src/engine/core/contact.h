#pragma once
// What a behaviour learns of a physical contact or a trigger entry. The
// physics layer fills these in; body and collider are its own behaviours,
// named here by their common base.
#include "engine/core/handle.h"
#include "engine/math/rotation.h"

namespace kb {

class Behaviour;
class SceneObject;

struct Collision {
    Ref<Behaviour> otherBody;     ///< none when the other side is static geometry
    Ref<Behaviour> otherCollider;
    Ref<SceneObject> otherObject; ///< the other body's object, else the other collider's
    Vec3 point{0.f};
    Vec3 normal{0.f};
    Vec3 relativeVelocity{0.f};
};

struct TriggerContact {
    Ref<Behaviour> otherCollider;
    Ref<Behaviour> otherBody;
    Ref<SceneObject> otherObject;
};

} // namespace kb
