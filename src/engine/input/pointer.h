#pragma once
// The primary pointer's state for the current frame: the left mouse button
// or the first touch. Positions are screen pixels, origin bottom left.
#include "engine/input/pointer_event.h"

#include <vector>

namespace kb {

class Pointer {
public:
    /// Pixels of movement per unit of the movement axes.
    static constexpr float kPixelsPerAxisUnit = 10.f;

    /// Starts a frame: this-frame flags clear, movement is measured anew.
    void BeginFrame();
    void Apply(const PointerEvent& e);

    bool Pressed() const { return pressed_; }   ///< went down this frame
    bool Held() const { return held_; }         ///< down now
    bool Released() const { return released_; } ///< went up this frame
    Vec2 Position() const { return position_; }
    /// Movement since the previous frame in pixels.
    Vec2 Delta() const { return position_ - framePosition_; }
    /// Movement axes (horizontal, vertical) of this frame.
    float AxisX() const { return Delta().x / kPixelsPerAxisUnit; }
    float AxisY() const { return Delta().y / kPixelsPerAxisUnit; }
    /// The events applied since BeginFrame, in order (what a recording keeps).
    const std::vector<PointerEvent>& FrameEvents() const { return frameEvents_; }

    /// Asks the window to hide the cursor and keep it inside, reporting
    /// only its movement (a free-look camera); runs without one ignore it.
    void SetLocked(bool locked) { locked_ = locked; }
    bool Locked() const { return locked_; }

private:
    bool pressed_ = false, held_ = false, released_ = false, locked_ = false;
    Vec2 position_{0.f}, framePosition_{0.f};
    std::vector<PointerEvent> frameEvents_; // cleared, not freed: steady frames allocate nothing
};

} // namespace kb
