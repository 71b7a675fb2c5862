#pragma once
// The game's window icon: packaging/icons/128x128/kickback.png, built into
// the game (CMake writes its bytes into a source file), so the window has
// it wherever the game runs from.
#include <span>

namespace kb {

std::span<const unsigned char> WindowIconPng();

} // namespace kb
