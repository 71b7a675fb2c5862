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
    /// For a method that takes one value: its text ("true", "3", "0.5", a word).
    std::string argument;

    /// Calls the method. False, with one error line naming `owner`, when
    /// the target is gone or its type declares no such method.
    bool Invoke(std::string_view owner) const;
    static void DeclareValue(ValueDeclaration<MethodBinding>& d) {
        d.Member("target", &MethodBinding::target)
            .Member("method", &MethodBinding::method)
            .Names(NameKind::Method)
            .Member("argument", &MethodBinding::argument);
    }

private:
    /// The argument text as the method's own type (see MethodArgument).
    MethodArgument ParseArgument(size_t index) const;
};

} // namespace kb
