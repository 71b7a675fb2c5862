/*
 * Turns the camera's forward axis (+z) into world space and looks along it; without a camera
 * nothing changes.
 */
#include "camera/look_at_camera.h"

#include "engine/core/scene.h"
#include "engine/render/camera.h"

namespace kb {

void LookAtCamera::OnLateFrame() {
    const Camera* camera = Camera::Main(GetScene());
    if (!camera) return;
    GetTransform().SetRotation(LookRotation(camera->GetTransform().Rotation() * Vec3(0.f, 0.f, 1.f)));
}

} // namespace kb
