#pragma once
// Puts every behaviour type of the game, and the engine components, in
// the type registry, so scene files can name them.
namespace kb {
void RegisterGameTypes();
}
