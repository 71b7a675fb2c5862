#pragma once
// A colour that is either a constant (a == b) or a random blend between two
// colours, one blend factor for all four channels.
#include "engine/core/declaration.h"
#include "engine/renderer/color.h"
#include "engine/util/random.h"

namespace kb {

struct ColorRange {
    Color a{1.f};
    Color b{1.f};

    ColorRange() = default;
    ColorRange(Color constant) : a(constant), b(constant) {}
    ColorRange(Color first, Color second) : a(first), b(second) {}

    Color Sample(Random& random) const { return a == b ? a : a + (b - a) * random.Value(); }

    /// Files write `{a: "#ffffff", b: "#ff0000"}`.
    static void DeclareValue(ValueDeclaration<ColorRange>& d) { d.Member("a", &ColorRange::a).Member("b", &ColorRange::b); }
};

} // namespace kb
