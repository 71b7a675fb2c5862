#pragma once
// One change of the primary pointer (mouse left button or first touch), in
// screen pixels with the origin at the bottom left.
#include "engine/math/rotation.h"

namespace kb {

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Move;
    Vec2 position{0.f};
};

} // namespace kb
