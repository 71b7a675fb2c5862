#pragma once
// A call bound in scene data: a behaviour and the name of one of its
// declared methods (see Declaration::Method). The name is looked up when
// the call is made, so a binding can be written before the target exists.
#include "engine/core/behaviour.h"

#include <string>
#include <string_view>

namespace kb {

struct MethodBinding {
    Ref<Behaviour> target;
    std::string method;

    /// Calls the method. False, with one error line naming `owner`, when
    /// the target is gone or its type declares no such method.
    bool Invoke(std::string_view owner) const;
    /// Copies of a hierarchy point at the copy's own behaviours.
    void RemapRefs(const RefRemap& remap) { target = Ref<Behaviour>::FromHandle(remap.Map(target.GetHandle())); }
};

} // namespace kb
