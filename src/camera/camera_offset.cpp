#include "camera/camera_offset.h"

#include "engine/math/math_util.h"

namespace kb {

void CameraOffset::OnStart() { startLocalPos_ = GetTransform().LocalPosition(); }

void CameraOffset::OnFrame() {
    // Not accumulated: the same fields give the same position every frame.
    GetTransform().SetLocalPosition(startLocalPos_ + offset * Clamp01(lerpSpeed));
}

} // namespace kb
