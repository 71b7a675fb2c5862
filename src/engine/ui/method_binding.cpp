/*
 * Resolves a behaviour and a method name at call time, converts the argument text to the type the
 * method declares, and makes the call.
 */
#include "engine/ui/method_binding.h"

#include "engine/core/log.h"

#include <cstdlib>

namespace kb {

bool MethodBinding::Invoke(std::string_view owner) const {
    Behaviour* b = target.Get();
    if (!b) {
        Log::Error("{}: the call to \"{}\" has {}", owner, method, target.IsSet() ? "a target that is gone" : "no target");
        return false;
    }
    const MethodInfo* m = b->Type().FindMethod(method);
    if (!m) {
        Log::Error("{}: {} has no method \"{}\" to call", owner, b->Type().name, method);
        return false;
    }
    // True means that the call was made; it says nothing about what the method did.
    m->callWith(*b, ParseArgument(m->argumentIndex));
    return true;
}

MethodArgument MethodBinding::ParseArgument(size_t index) const {
    // The index selects the argument's type, so these cases must match the order of types in
    // MethodArgument. Text that is not a number gives 0.
    switch (index) {
    case 1: return argument == "true" || argument == "1";
    case 2: return std::atoi(argument.c_str());
    case 3: return std::strtof(argument.c_str(), nullptr);
    case 4: return argument;
    default: return std::monostate{};
    }
}

} // namespace kb
