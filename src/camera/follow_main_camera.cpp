/*
 * Turns the offset by the camera's rotation into world axes; without a main camera the object
 * stays put.
 */
#include "camera/follow_main_camera.h"

#include "engine/core/scene.h"
#include "engine/render/camera.h"

namespace kb {

void FollowMainCamera::OnLateFrame() {
    const Camera* camera = Camera::Main(GetScene());
    if (!camera) return;
    const Transform& view = camera->GetTransform();
    GetTransform().SetPosition(view.Position() + view.Rotation() * offset);
}

} // namespace kb
