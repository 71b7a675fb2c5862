#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kb {

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;   ///< RGBA8, top row first
};

/// Reads a PNG file as RGBA8 (grey, palette and alpha-less images are
/// expanded). Nothing, with one error line naming the path and the reason,
/// when the file cannot be read or is not a PNG image.
std::optional<PngImage> ReadPngFile(const std::string& path);
/// Why ReadPngFile would fail on `path`, found by decoding it in full, or
/// nothing; nothing logged. Images over kMaxPngSide pixels a side are
/// refused from their header, before anything is decoded.
std::optional<std::string> PngFault(const std::string& path);
inline constexpr int kMaxPngSide = 8192;
/// Decodes PNG bytes held in memory as RGBA8; nothing when they are not a PNG image.
std::optional<PngImage> DecodePng(std::span<const uint8_t> bytes);

/// Writes RGBA8 pixels, rows given bottom-up as GL reads them, to a PNG
/// file top-down. False, with one error line naming the path and the
/// reason, when the size does not match the pixels or the file cannot be
/// written; the file is then as it was (OutputFile).
bool WritePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp);

} // namespace kb
