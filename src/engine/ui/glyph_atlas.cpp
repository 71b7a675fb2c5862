/*
 * Rasterises glyphs on demand and packs them into a texture that can grow downwards. Get looks in
 * a map first; on a miss it selects the pixel size, lets FreeType render the character, takes a
 * place from Reserve and copies the pixels there. The FreeType face holds one current size, shared
 * by glyphs, metrics and kerning, so UseSize must succeed before sizes or bitmaps are read from
 * it.
 */
#include "engine/ui/glyph_atlas.h"

#include "engine/core/log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace kb {

namespace {
constexpr int kPadding = 1;   // empty pixels around each glyph, so filtering never reads a neighbour
// FreeType gives these lengths in 26.6 fixed point, 64 units to a pixel: 640 becomes 10.0.
constexpr float k26Dot6 = 1.f / 64.f;
} // namespace

std::unique_ptr<GlyphAtlas> GlyphAtlas::Open(FT_LibraryRec_* library, const std::string& path) {
    FT_Face face = nullptr;
    if (FT_Error error = FT_New_Face(library, path.c_str(), 0, &face)) {
        Log::Error("font {}: FreeType cannot open it (error {})", path, error);
        return nullptr;
    }
    return std::unique_ptr<GlyphAtlas>(new GlyphAtlas(face, path));
}

GlyphAtlas::GlyphAtlas(FT_FaceRec_* face, std::string path)
    : face_(face), path_(std::move(path)), texture_(std::make_shared<Texture>(TextureFormat::Alpha8, kWidth, kStartHeight)) {}

GlyphAtlas::~GlyphAtlas() { FT_Done_Face(face_); }

bool GlyphAtlas::UseSize(int pixelSize) {
    if (pixelSize == currentSize_) return true;
    // currentSize_ is set only after FreeType accepts the size, so a refused size is tried again
    // at the next call.
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    currentSize_ = pixelSize;
    return true;
}

FontMetrics GlyphAtlas::Metrics(int pixelSize) {
    if (!UseSize(pixelSize)) return {};
    const FT_Size_Metrics& m = face_->size->metrics;
    return {static_cast<float>(m.ascender) * k26Dot6, static_cast<float>(m.descender) * k26Dot6,
            static_cast<float>(m.height) * k26Dot6};
}

float GlyphAtlas::Kerning(char32_t left, char32_t right, int pixelSize) {
    if (!FT_HAS_KERNING(face_) || !UseSize(pixelSize)) return 0.f;
    FT_Vector kern{};
    FT_Get_Kerning(face_, FT_Get_Char_Index(face_, left), FT_Get_Char_Index(face_, right), FT_KERNING_DEFAULT, &kern);
    return static_cast<float>(kern.x) * k26Dot6;
}

bool GlyphAtlas::Reserve(int w, int h, int& x, int& y) {
    if (w + 2 * kPadding > kWidth) return false;
    // A block is the glyph plus padding on both sides: a width of 20 needs 22, which fits at
    // shelfX_ 1000 but at 1010 starts a new shelf, below the tallest block of this one.
    if (shelfX_ + w + 2 * kPadding > kWidth) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    const int bottom = shelfY_ + h + 2 * kPadding;
    if (bottom > texture_->Height()) {
        if (bottom > kMaxHeight) return false;
        // The height doubles until the block fits, so a bottom of 600 takes 256 to 1024. The width
        // stays fixed, which keeps the places handed out earlier valid.
        int height = texture_->Height();
        while (height < bottom) height *= 2;
        texture_->Resize(kWidth, std::min(height, kMaxHeight));
    }
    x = shelfX_ + kPadding;
    y = shelfY_ + kPadding;
    shelfX_ += w + 2 * kPadding;
    shelfHeight_ = std::max(shelfHeight_, h + 2 * kPadding);
    return true;
}

const Glyph& GlyphAtlas::Get(char32_t code, int pixelSize) {
    const uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | static_cast<uint64_t>(code);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // The entry is made before anything can fail, so a glyph that cannot be loaded or finds no
    // room is remembered with zero size and not tried again. References into an unordered_map
    // survive later inserts.
    Glyph& glyph = glyphs_[key];
    if (!UseSize(pixelSize) || FT_Load_Char(face_, code, FT_LOAD_RENDER) != 0) return glyph;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.advance = static_cast<float>(slot->advance.x) * k26Dot6;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
    // The advance is already stored here, so a space still moves the pen though it takes no atlas
    // room.
    if (w == 0 || h == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
    int x = 0, y = 0;
    if (!Reserve(w, h, x, y)) {
        if (!reportedFull_) {
            Log::Error("font {}: the glyph atlas is full ({}x{}); further glyphs are not drawn", path_, kWidth, kMaxHeight);
            reportedFull_ = true;
        }
        return glyph;
    }
    texture_->Write(x, y, w, h, bitmap.buffer, bitmap.pitch);
    glyph.x = x;
    glyph.y = y;
    glyph.width = w;
    glyph.height = h;
    return glyph;
}

} // namespace kb
