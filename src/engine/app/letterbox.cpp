/*
 * Fits the largest centred rectangle of the game's aspect ratio into a window and converts points
 * and sizes through it. The constructor does all the fitting and the other methods only read its
 * result, so a resized window needs a new Letterbox.
 */
#include "engine/app/letterbox.h"

#include <algorithm>
#include <cmath>

namespace kb {

Letterbox::Letterbox(int gameWidth, int gameHeight, int windowWidth, int windowHeight)
    : gameWidth_(std::max(gameWidth, 1)), gameHeight_(std::max(gameHeight, 1)), windowWidth_(std::max(windowWidth, 1)),
      windowHeight_(std::max(windowHeight, 1)) {
    // The smaller ratio makes both sides fit: a 540x960 game in a 1920x1080 window scales by
    // min(3.56, 1.125), giving 608x1080 (607.5 rounds up) at x 656, y 0.
    double scale = std::min(static_cast<double>(windowWidth_) / gameWidth_, static_cast<double>(windowHeight_) / gameHeight_);
    width_ = std::clamp(static_cast<int>(std::lround(gameWidth_ * scale)), 1, windowWidth_);
    height_ = std::clamp(static_cast<int>(std::lround(gameHeight_ * scale)), 1, windowHeight_);
    x_ = (windowWidth_ - width_) / 2;
    y_ = (windowHeight_ - height_) / 2;
}

glm::ivec4 Letterbox::DrawableViewport(int drawableWidth, int drawableHeight) const {
    double sx = static_cast<double>(drawableWidth) / windowWidth_;
    double sy = static_cast<double>(drawableHeight) / windowHeight_;
    // GL measures from the bottom edge, so the lower bar is the offset; with an odd remainder it
    // is one point taller than y_.
    int bottom = windowHeight_ - (y_ + height_);
    return {static_cast<int>(std::lround(x_ * sx)), static_cast<int>(std::lround(bottom * sy)),
            static_cast<int>(std::lround(width_ * sx)), static_cast<int>(std::lround(height_ * sy))};
}

Vec2 Letterbox::ToGame(Vec2 windowPoint) const {
    float gx = (windowPoint.x - static_cast<float>(x_)) / static_cast<float>(width_) * static_cast<float>(gameWidth_);
    float fromTop = (windowPoint.y - static_cast<float>(y_)) / static_cast<float>(height_) * static_cast<float>(gameHeight_);
    return Vec2(gx, static_cast<float>(gameHeight_) - fromTop);
}

Vec2 Letterbox::ToGameClamped(Vec2 windowPoint) const {
    return glm::clamp(ToGame(windowPoint), Vec2(0.f), Vec2(static_cast<float>(gameWidth_), static_cast<float>(gameHeight_)));
}

bool Letterbox::Contains(Vec2 windowPoint) const {
    // Half-open ranges: the left and top edges belong to the game, the right and bottom ones do
    // not.
    return windowPoint.x >= static_cast<float>(x_) && windowPoint.x < static_cast<float>(x_ + width_) &&
           windowPoint.y >= static_cast<float>(y_) && windowPoint.y < static_cast<float>(y_ + height_);
}

} // namespace kb
