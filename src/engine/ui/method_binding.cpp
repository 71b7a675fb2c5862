#include "engine/ui/method_binding.h"

#include "engine/core/log.h"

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
    m->call(*b);
    return true;
}

} // namespace kb
