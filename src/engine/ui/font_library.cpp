#include "engine/ui/font_library.h"

#include "engine/core/log.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace kb {

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&library_) != 0) {
        Log::Error("fonts: FreeType could not start; texts are not drawn");
        library_ = nullptr;
    }
}

FontLibrary::~FontLibrary() {
    byFamily_.clear();
    byFile_.clear();   // the faces go before their library
    if (library_) FT_Done_FreeType(library_);
}

std::string FontLibrary::FindFontFile(const std::string& family) {
    std::string file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return file;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

GlyphAtlas* FontLibrary::Get(const std::string& family) {
    if (auto it = byFamily_.find(family); it != byFamily_.end()) return it->second;
    GlyphAtlas* atlas = nullptr;
    if (library_) {
        const std::string file = FindFontFile(family);
        if (file.empty()) {
            Log::Error("fonts: no font file matches \"{}\"; its texts are not drawn", family);
        } else if (auto it = byFile_.find(file); it != byFile_.end()) {
            atlas = it->second.get();
        } else if (std::unique_ptr<GlyphAtlas> opened = GlyphAtlas::Open(library_, file)) {
            atlas = opened.get();
            byFile_.emplace(file, std::move(opened));
        }
    }
    byFamily_.emplace(family, atlas);
    return atlas;
}

} // namespace kb
