#pragma once
// A keyframed animation: curves bound to properties of the animated object
// and of its descendants (by a path of names from it), a length, a loop flag
// and named events. A clip is settings, shared by every player of it; the
// players keep their own play head and bindings (ClipPlayback).
#include "engine/anim/animation_curve.h"

#include <string>
#include <vector>

namespace kb {

enum class ClipProperty : uint8_t {
    PositionX, PositionY, PositionZ,   ///< local position
    EulerX, EulerY, EulerZ,            ///< local rotation as Euler degrees
    RotationX, RotationY, RotationZ, RotationW, ///< local rotation as a quaternion
    ScaleX, ScaleY, ScaleZ,            ///< local scale
    Active,                            ///< the object's own active flag: on at 0.5 and above
    Binding,                           ///< a registered property (PropertyBindings)
};

struct ClipCurve {
    std::string path;    ///< '/'-separated child names from the animated object; empty: the object itself
    ClipProperty property = ClipProperty::PositionX;
    std::string binding; ///< ClipProperty::Binding: the registered property's name
    int component = 0;   ///< ClipProperty::Binding: which of its values (0 to 3 for r, g, b, a)
    AnimationCurve curve;

    static void DeclareValue(ValueDeclaration<ClipCurve>& d);
};

/// A method declared by a behaviour of the animated object, called when the
/// play head passes `time` (once per pass; every loop is a pass).
struct ClipEvent {
    float time = 0.f; ///< seconds from the clip's start
    std::string method;

    static void DeclareValue(ValueDeclaration<ClipEvent>& d);
};

struct AnimationClip {
    std::string name;
    float length = 1.f; ///< seconds; above 0, at most 3600
    bool loop = false;  ///< starts over at the end; else holds its last pose
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;

    /// The members a clip file holds (the name is the file's).
    static void DeclareValue(ValueDeclaration<AnimationClip>& d);
};

template <> const std::vector<EnumName>& EnumNamesOf<ClipProperty>();

} // namespace kb
