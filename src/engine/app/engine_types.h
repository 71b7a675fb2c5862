#pragma once
// Puts the engine's components (physics, rendering, interface, animation)
// in the type registry, so scene files can name them; lists them in `out`
// when given.
#include <vector>

namespace kb {
class TypeInfo;
void RegisterEngineTypes(std::vector<const TypeInfo*>* out = nullptr);
}
