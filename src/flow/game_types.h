#pragma once
// Puts every behaviour type of the game in the type registry, so scene
// files can name them.
namespace kb {
void RegisterGameTypes();
}
