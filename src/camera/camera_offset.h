#pragma once
// Holds its object at a fixed displacement from its rest position relative
// to its parent (the rest position is taken before the first frame).
#include "engine/core/singleton.h"

namespace kb {

class CameraOffset final : public Singleton<CameraOffset> {
public:
    static constexpr const char* kTypeName = "CameraOffset";

    Vec3 offset{0.f};     ///< scene: displacement from the rest position, parent's axes
    float lerpSpeed = 0.f; ///< scene: blend factor towards the displaced position, clamped to [0, 1]

    static void Declare(Declaration<CameraOffset>& d) {
        d.Field("offset", &CameraOffset::offset, "displacement, parent's axes")
            .Range(-1e4, 1e4)
            .Field("lerpSpeed", &CameraOffset::lerpSpeed, "blend factor")
            .Range(0, 1);
    }

    void SetOffset(Vec3 off) { offset = off; }

    void OnStart() override;
    void OnFrame() override;

private:
    Vec3 startLocalPos_{0.f};
};

} // namespace kb
