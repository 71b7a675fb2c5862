#pragma once
// The glyphs of one font file, rasterised by FreeType on first use at each
// pixel size and packed into one alpha texture in shelves. A glyph, once
// in the atlas, stays there, so a text that does not change adds nothing
// and the texture's version (and with it the renderer's upload) moves only
// when a new glyph or size appears. When a shelf no longer fits, the
// texture grows downwards (existing glyphs keep their pixel places), up to
// kMaxHeight; past that new glyphs are not drawn and one error is logged.
#include "engine/renderer/texture.h"

#include <memory>
#include <string>
#include <unordered_map>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace kb {

/// One rasterised glyph: its pixels in the atlas and how it sits on the pen.
struct Glyph {
    int x = 0, y = 0;            ///< atlas pixels, top-left of the bitmap
    int width = 0, height = 0;   ///< bitmap size in pixels; 0 for blank glyphs
    int left = 0;                ///< bitmap's left edge right of the pen
    int top = 0;                 ///< bitmap's top edge above the baseline
    float advance = 0.f;         ///< pen movement in pixels
};

/// Line metrics at one pixel size, in pixels.
struct FontMetrics {
    float ascender = 0.f;   ///< above the baseline
    float descender = 0.f;  ///< below the baseline (negative)
    float lineHeight = 0.f; ///< baseline to baseline
};

class GlyphAtlas {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kStartHeight = 256;
    static constexpr int kMaxHeight = 4096;

    /// Null, with one error line, when FreeType cannot open the file.
    static std::unique_ptr<GlyphAtlas> Open(FT_LibraryRec_* library, const std::string& path);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    const std::string& Path() const { return path_; }
    /// The glyph of `code` at `pixelSize`, rasterised now if it is new.
    /// Missing characters give the font's replacement glyph.
    const Glyph& Get(char32_t code, int pixelSize);
    FontMetrics Metrics(int pixelSize);
    /// Extra pen movement between two characters, in pixels (usually 0 or negative).
    float Kerning(char32_t left, char32_t right, int pixelSize);
    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }

private:
    GlyphAtlas(FT_FaceRec_* face, std::string path);
    bool UseSize(int pixelSize);
    /// Finds room for a w × h block; false when the atlas is full.
    bool Reserve(int w, int h, int& x, int& y);

    FT_FaceRec_* face_;
    std::string path_;
    int currentSize_ = 0;
    std::shared_ptr<Texture> texture_;
    std::unordered_map<uint64_t, Glyph> glyphs_;   ///< key: pixel size << 32 | code point
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool reportedFull_ = false;
};

} // namespace kb
