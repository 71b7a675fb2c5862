/*
 * Describes clips, their curves and their events to the declaration system, member by member, with
 * the ranges their numbers must keep. A clip's declaration takes in the two lists, whose elements
 * have their own DeclareValue, and each curve's property goes by the names in the table here.
 */
#include "engine/anim/animation_clip.h"

#include "engine/core/behaviour.h" // OpsOf, for the declared members

namespace kb {

template <> const std::vector<EnumName>& EnumNamesOf<ClipProperty>() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid. A
    // new ClipProperty needs its entry here to have a name.
    static const std::vector<EnumName> names{
        {"position.x", int(ClipProperty::PositionX)}, {"position.y", int(ClipProperty::PositionY)},
        {"position.z", int(ClipProperty::PositionZ)}, {"euler.x", int(ClipProperty::EulerX)},
        {"euler.y", int(ClipProperty::EulerY)},       {"euler.z", int(ClipProperty::EulerZ)},
        {"rotation.x", int(ClipProperty::RotationX)}, {"rotation.y", int(ClipProperty::RotationY)},
        {"rotation.z", int(ClipProperty::RotationZ)}, {"rotation.w", int(ClipProperty::RotationW)},
        {"scale.x", int(ClipProperty::ScaleX)},       {"scale.y", int(ClipProperty::ScaleY)},
        {"scale.z", int(ClipProperty::ScaleZ)},       {"active", int(ClipProperty::Active)},
        {"binding", int(ClipProperty::Binding)},
    };
    return names;
}

// The range limits component, declared just before it: a bound property has at most four values,
// indexed 0 to 3.
void ClipCurve::DeclareValue(ValueDeclaration<ClipCurve>& d) {
    d.Member("path", &ClipCurve::path)
        .Member("property", &ClipCurve::property)
        .Member("binding", &ClipCurve::binding)
        .Member("component", &ClipCurve::component)
        .Range(0, 3)
        .Member("curve", &ClipCurve::curve);
}

// The upper limit equals the clip's longest length.
void ClipEvent::DeclareValue(ValueDeclaration<ClipEvent>& d) { d.Member("time", &ClipEvent::time).Range(0, 3600).Member("method", &ClipEvent::method); }

void AnimationClip::DeclareValue(ValueDeclaration<AnimationClip>& d) {
    // Above 0 is checked with the events' times (animation_assets.cpp).
    d.Member("length", &AnimationClip::length)
        .Range(0, 3600)
        .Member("loop", &AnimationClip::loop)
        .Member("curves", &AnimationClip::curves)
        .Member("events", &AnimationClip::events);
}

} // namespace kb
