#include "engine/anim/animation_clip.h"

namespace kb {

template <> const std::vector<EnumName>& EnumNamesOf<ClipProperty>() {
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

} // namespace kb
