#pragma once
// Where a window opens: inside the usable area of its display (the screen
// less the desktop's panels), with room for the frame the window manager
// draws around it. A size that does not fit becomes the largest of the
// same shape that does, so a portrait window on a 768-pixel screen shows
// whole instead of losing its top and bottom.
namespace kb {

struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowRect&) const = default;
};

/// The frame's thickness on each side (0 without a window manager).
struct WindowBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

/// The window `width` x `height` fitted into `usable`: as asked when it fits
/// with its borders, else scaled down to the largest of its shape that fits;
/// centred there.
WindowRect FitWindow(int width, int height, const WindowRect& usable, const WindowBorders& borders = {});

/// Whether `window` and its borders lie wholly inside `usable`.
bool FitsInside(const WindowRect& window, const WindowRect& usable, const WindowBorders& borders = {});

} // namespace kb
