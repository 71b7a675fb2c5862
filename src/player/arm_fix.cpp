/*
 * Reads the local pose of four bones once in OnCreate and writes the same values back in
 * ResetLocalPos, so whatever pose the bones have at creation becomes the rest pose.
 */
#include "player/arm_fix.h"

#include "engine/core/transform.h"

namespace kb {
namespace {

// An unset bone reads as zero here and is skipped by the setters below, so a rig with only some of
// the bones assigned still works.
Vec3 LocalPositionOf(const Ref<SceneObject>& bone) {
    const SceneObject* o = bone.Get();
    return o ? o->GetTransform().LocalPosition() : Vec3(0.f);
}

Quat LocalRotationOf(const Ref<SceneObject>& bone) {
    const SceneObject* o = bone.Get();
    return o ? o->GetTransform().LocalRotation() : Identity();
}

void SetLocalPosition(Ref<SceneObject>& bone, Vec3 p) {
    if (SceneObject* o = bone.Get()) o->GetTransform().SetLocalPosition(p);
}

void SetLocalRotation(Ref<SceneObject>& bone, Quat q) {
    if (SceneObject* o = bone.Get()) o->GetTransform().SetLocalRotation(q);
}

} // namespace

void ArmFix::Declare(Declaration<ArmFix>& d) {
    d.Field("lShouler", &ArmFix::lShouler, "left shoulder bone")
        .Field("lArm", &ArmFix::lArm, "left arm bone")
        .Field("rShoulder", &ArmFix::rShoulder, "right shoulder bone")
        .Field("rArm", &ArmFix::rArm, "right arm bone");
}

void ArmFix::OnCreate() {
    localLshoulder = LocalPositionOf(lShouler);
    localLArm = LocalPositionOf(lArm);
    localRshoulder = LocalPositionOf(rShoulder);
    localRarm = LocalPositionOf(rArm);
    l_Shoulder_locRot = LocalRotationOf(lShouler);
    l_Arm_locRot = LocalRotationOf(lArm);
    r_Shoulder_locRot = LocalRotationOf(rShoulder);
    rArm_locRot = LocalRotationOf(rArm);
}

// The values are relative to each bone's parent, so the arms return to rest on the body wherever
// the character has moved or turned, and the order of the writes does not matter.
void ArmFix::ResetLocalPos() {
    SetLocalPosition(lShouler, localLshoulder);
    SetLocalPosition(lArm, localLArm);
    SetLocalPosition(rShoulder, localRshoulder);
    SetLocalPosition(rArm, localRarm);
    SetLocalRotation(lShouler, l_Shoulder_locRot);
    SetLocalRotation(lArm, l_Arm_locRot);
    SetLocalRotation(rShoulder, r_Shoulder_locRot);
    SetLocalRotation(rArm, rArm_locRot);
}

} // namespace kb
