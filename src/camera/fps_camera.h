#pragma once
// A free-look camera turned by the pointer's movement: pitch on its own
// object, kept within [-90, 90] degrees (moving the pointer up looks up),
// and yaw on `cameraParent` about that object's own up axis. Neither turn
// is scaled by the frame time: the movement axes already measure the frame.
// It asks for the pointer to be locked and hidden before its first frame.
#include "engine/core/behaviour.h"

namespace kb {

class FPSCamera final : public Behaviour {
public:
    static constexpr const char* kTypeName = "FPSCamera";

    float rotSpeed = 1.f;            ///< scene: degrees per unit of pointer movement, both axes
    float yRot = 0.f;                ///< accumulated pitch, degrees, within [-90, 90]
    Ref<SceneObject> cameraParent;   ///< scene: the object turned left and right

    static void Declare(Declaration<FPSCamera>& d);

    void OnStart() override;
    void OnFrame() override;
};

} // namespace kb
