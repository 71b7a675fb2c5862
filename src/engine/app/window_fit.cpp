/*
 * Works out a window's size and position inside a usable area, and tests a placed window against
 * such an area; x, y, width and height describe the window without its borders.
 */
#include "engine/app/window_fit.h"

#include <algorithm>
#include <cstdint>

namespace kb {

WindowRect FitWindow(int width, int height, const WindowRect& usable, const WindowBorders& borders) {
    // Borders that use up the whole area still leave a room of 1, so the size stays positive,
    // though FitsInside is then false for the result.
    const int roomW = std::max(1, usable.width - borders.left - borders.right);
    const int roomH = std::max(1, usable.height - borders.top - borders.bottom);
    int w = std::max(1, width), h = std::max(1, height);
    if (w > roomW || h > roomH) {
        // The tighter side sets the scale; the other follows, rounded down so it fits too.
        if (int64_t(w) * roomH > int64_t(h) * roomW) {
            h = std::max<int>(1, int(int64_t(h) * roomW / w));
            w = roomW;
        } else {
            // For 720x1280 in a room of 1366x768, 720*768 is less than 1280*1366, so the height
            // rules and the width becomes 720*768/1280 = 432.
            w = std::max<int>(1, int(int64_t(w) * roomH / h));
            h = roomH;
        }
    }
    WindowRect r;
    r.width = w;
    r.height = h;
    r.x = usable.x + borders.left + (roomW - w) / 2;
    r.y = usable.y + borders.top + (roomH - h) / 2;
    return r;
}

bool FitsInside(const WindowRect& window, const WindowRect& usable, const WindowBorders& borders) {
    return window.width > 0 && window.height > 0 && window.x - borders.left >= usable.x &&
           window.y - borders.top >= usable.y &&
           window.x + window.width + borders.right <= usable.x + usable.width &&
           window.y + window.height + borders.bottom <= usable.y + usable.height;
}

} // namespace kb
