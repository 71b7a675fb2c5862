/*
 * Splits pointer movement over two objects, so that yaw on the parent and pitch on the child do
 * not mix into roll.
 */
#include "camera/fps_camera.h"

#include "engine/core/scene.h"
#include "engine/input/pointer.h"

#include <algorithm>

namespace kb {

void FPSCamera::Declare(Declaration<FPSCamera>& d) {
    d.Field("rotSpeed", &FPSCamera::rotSpeed, "degrees per unit of pointer movement, both axes")
        .Range(-1000, 1000)
        .Field("yRot", &FPSCamera::yRot, "starting pitch, degrees")
        .Range(-90, 90)
        .Field("cameraParent", &FPSCamera::cameraParent, "the object turned left and right (the camera's parent)");
}

void FPSCamera::OnStart() { GetServices().GetPointer().SetLocked(true); }

void FPSCamera::OnFrame() {
    const Pointer& pointer = GetServices().GetPointer();
    const float dx = pointer.AxisX(), dy = pointer.AxisY();
    // From 85, a dy of -10 at rotSpeed 1 gives 95, held at 90.
    yRot = std::clamp(yRot - dy * rotSpeed, -90.f, 90.f);
    // Rebuilt from yRot alone, so other local turns of this object are overwritten each frame.
    GetTransform().SetLocalRotation(Euler(yRot, 0.f, 0.f));
    if (SceneObject* parent = cameraParent.Get()) {
        Transform& t = parent->GetTransform();
        t.SetLocalRotation(t.LocalRotation() * Euler(0.f, dx * rotSpeed, 0.f));
    }
}

} // namespace kb
