#pragma once
// Puts the engine's components (physics, rendering, interface, animation)
// in the type registry, so scene files can name them.
namespace kb {
void RegisterEngineTypes();
}
