#pragma once
// Fits the fixed portrait game screen into a window of any size, centred
// with black bars, and maps window points back to game pixels. Window
// points are SDL's: origin at the top left. Game pixels have their origin
// at the bottom left.
#include "engine/math/rotation.h"

#include <glm/vec4.hpp>

namespace kb {

class Letterbox {
public:
    Letterbox() = default;
    Letterbox(int gameWidth, int gameHeight, int windowWidth, int windowHeight);

    /// The game area in window points (top-left origin).
    int X() const { return x_; }
    int Y() const { return y_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    /// The game area as a GL viewport (x, y, w, h, bottom-left origin) of a
    /// drawable that may have more pixels than the window has points.
    glm::ivec4 DrawableViewport(int drawableWidth, int drawableHeight) const;
    /// A window point in game pixels; points in the bars land outside the screen.
    Vec2 ToGame(Vec2 windowPoint) const;
    /// Game pixels clamped to the screen.
    Vec2 ToGameClamped(Vec2 windowPoint) const;
    bool Contains(Vec2 windowPoint) const;

private:
    int gameWidth_ = 1, gameHeight_ = 1;
    int windowWidth_ = 1, windowHeight_ = 1;
    int x_ = 0, y_ = 0, width_ = 1, height_ = 1;
};

} // namespace kb
