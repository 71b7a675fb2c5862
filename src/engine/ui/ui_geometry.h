#pragma once
// Where one laid-out element is on the screen, as the UI system hands it
// to the element's graphic for drawing.
#include "engine/math/rotation.h"

#include <glm/mat4x4.hpp>

#include <array>

namespace kb {

struct UiGeometry {
    glm::mat4 localToWorld{1.f};   ///< the element's units to screen pixels
    Vec2 min{0.f};                 ///< lower-left corner, relative to the pivot, element units
    Vec2 size{0.f};                ///< element units
    float pixelsPerUnit = 1.f;     ///< the canvas's scale: screen pixels per canvas unit
    float alpha = 1.f;             ///< the fade of the canvas groups above and on the element

    /// The matrix is affine and the element lies in its own z = 0 plane, so
    /// two columns and the translation are all that is needed.
    Vec2 ToScreen(Vec2 local) const {
        return Vec2(localToWorld[3]) + Vec2(localToWorld[0]) * local.x + Vec2(localToWorld[1]) * local.y;
    }
    /// Screen corners of a box given in element units: bottom left, top left, top right, bottom right.
    std::array<Vec2, 4> Corners(Vec2 boxMin, Vec2 boxMax) const {
        return {ToScreen(boxMin), ToScreen({boxMin.x, boxMax.y}), ToScreen(boxMax), ToScreen({boxMax.x, boxMin.y})};
    }
    std::array<Vec2, 4> Corners() const { return Corners(min, min + size); }
    /// No rotation or skew: screen x depends on local x only, y on y only.
    bool AxisAligned() const { return localToWorld[0].y == 0.f && localToWorld[1].x == 0.f; }
};

} // namespace kb
