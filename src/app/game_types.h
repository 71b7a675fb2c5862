#pragma once
// Puts every behaviour type of the game, and the engine components, in
// the type registry, so scene files can name them; lists them in `out`
// when given (the registry also holds whatever else a process declared).
#include <vector>

namespace kb {
class TypeInfo;
void RegisterGameTypes(std::vector<const TypeInfo*>* out = nullptr);
}
