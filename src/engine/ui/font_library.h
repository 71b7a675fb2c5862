#pragma once
// Fonts by family name: fontconfig (or, in the browser, the fonts packed
// with the page) picks the file (its best match, so an
// unknown family still gets a font), FreeType reads it, and each file has
// one glyph atlas shared by every text that uses it.
#include "engine/ui/glyph_atlas.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace kb {

class FontLibrary {
public:
    static constexpr const char* kDefaultFamily = "DejaVu Sans";

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// The atlas for `family`; null, with one error line per family, when
    /// no font file can be found or opened.
    GlyphAtlas* Get(const std::string& family);
    /// The file matched to `family`; empty when there is none.
    static std::string FindFontFile(const std::string& family);

private:
    FT_LibraryRec_* library_ = nullptr;
    std::unordered_map<std::string, GlyphAtlas*> byFamily_;
    std::unordered_map<std::string, std::unique_ptr<GlyphAtlas>> byFile_;
};

} // namespace kb
