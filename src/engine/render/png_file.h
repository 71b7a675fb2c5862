#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kb {

/// Writes RGBA8 pixels, rows given bottom-up as GL reads them, to a PNG
/// file top-down. False, with one error line naming the path and the
/// reason, when the size does not match the pixels or the file cannot be
/// written.
bool WritePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp);

} // namespace kb
