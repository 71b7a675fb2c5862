#pragma once
// What a camera sees from where: the per-frame camera of a RenderView. A
// camera looks along its rotation's +z with +x to the screen's right and +y
// up (left-handed).
#include "engine/renderer/color.h"

namespace kb {

enum class CameraClear { Sky, SolidColor };

struct CameraView {
    Vec3 position{0.f};
    Quat rotation = Identity();
    float fieldOfView = 60.f;   ///< vertical, degrees
    float nearClip = 0.3f;      ///< metres
    float farClip = 1000.f;     ///< metres
    CameraClear clear = CameraClear::Sky;
    /// Used for SolidColor, and for Sky when the frame has no sky material.
    Color background{0.19f, 0.3f, 0.47f, 1.f};

    Vec3 Forward() const { return rotation * Vec3(0.f, 0.f, 1.f); }
};

} // namespace kb
