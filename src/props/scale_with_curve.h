#pragma once
// Pulses its object's scale along curves: every frame the curve time moves
// by frame delta x `speed`, and the local scale is `startLocScale` plus the
// curves' values times `scaleFactor` (one curve per axis, or one for all).
// A pass ends when the curve time reaches `time`; with `loop` the next
// pass starts in that frame, without it the scale stays for good.
#include "engine/anim/animation_curve.h"
#include "engine/core/behaviour.h"

namespace kb {

enum class curveType { threeCurvesType = 0, oneCurveType = 1 };

template <> inline const std::vector<EnumName>& EnumNamesOf<curveType>() {
    static const std::vector<EnumName> names{{"threeCurvesType", 0}, {"oneCurveType", 1}};
    return names;
}

class ScaleWithCurve final : public Behaviour {
public:
    static constexpr const char* kTypeName = "ScaleWithCurve";

    curveType type = curveType::threeCurvesType;  ///< scene: which curves drive the scale
    AnimationCurve curveX, curveY, curveZ;        ///< scene: one per axis (threeCurvesType)
    AnimationCurve curve;                         ///< scene: all axes (oneCurveType)
    Vec3 startLocScale{1.f};                      ///< scene: the base local scale
    float scaleFactor = 1.f;                      ///< scene: multiplies the curve values, 0 to 10
    bool loop = true;                             ///< scene: start over after each pass
    bool isDone = false;                          ///< a pass without `loop` has finished
    float time = 1.f;                             ///< scene: curve time at which a pass ends
    float speed = 1.f;                            ///< scene: curve time per second
    float currTime = 0.f;                         ///< the current curve time
    bool startAnimation = true;                   ///< scene: runs only while set

    static void Declare(Declaration<ScaleWithCurve>& d);

    void OnStart() override;
    void OnFrame() override;
};

} // namespace kb
