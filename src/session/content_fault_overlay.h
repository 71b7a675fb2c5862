#pragma once
// What --watch shows when a changed content file is broken: its errors as
// `file:line:column: message` lines over the game, on a canvas of their own
// drawn above everything. The game runs on underneath with the last good
// content; the next good reload replaces the scene and the overlay with it.
#include <string>

namespace kb {

class Scene;

inline constexpr const char* kContentErrorOverlayName = "ContentErrors";

/// Shows `text` in the overlay, making it if the scene has none yet.
void ShowContentErrors(Scene& scene, const std::string& text);

} // namespace kb
