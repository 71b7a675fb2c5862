#include "engine/ui/font_library.h"

#include "engine/core/log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <cstring>
#include <new>

namespace kb {

namespace {

// FreeType's memory through operator new, like the rest of the program's:
// a glyph rendered for the first time mid-level then reuses freed blocks
// instead of reaching malloc.
void* Allocate(FT_Memory, long size) { return ::operator new(std::size_t(size), std::nothrow); }
void Free(FT_Memory, void* block) { ::operator delete(block); }
void* Reallocate(FT_Memory, long oldSize, long newSize, void* block) {
    // operator new has no resize, so a new block receives the smaller of the two sizes: going from
    // 100 to 40 bytes copies 40, and so does 40 to 100.
    void* grown = ::operator new(std::size_t(newSize), std::nothrow);
    if (!grown) return nullptr;  // FreeType keeps the old block
    if (block) std::memcpy(grown, block, std::size_t(oldSize < newSize ? oldSize : newSize));
    ::operator delete(block);
    return grown;
}
FT_MemoryRec_ gMemory = {nullptr, &Allocate, &Free, &Reallocate};

} // namespace

FontLibrary::FontLibrary() {
    if (FT_New_Library(&gMemory, &library_) != 0) {
        Log::Error("fonts: FreeType could not start; texts are not drawn");
        library_ = nullptr;
        return;
    }
    // FT_New_Library starts without font drivers, unlike FT_Init_FreeType, so the modules are
    // added here.
    FT_Add_Default_Modules(library_);
    FT_Set_Default_Properties(library_);
}

FontLibrary::~FontLibrary() {
    byFamily_.clear();
    byFile_.clear();   // the faces go before their library
    if (library_) FT_Done_Library(library_);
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
            // Taken before the move below empties opened.
            atlas = opened.get();
            byFile_.emplace(file, std::move(opened));
        }
    }
    // Null is stored too, so a failed family is neither searched nor reported again.
    byFamily_.emplace(family, atlas);
    return atlas;
}

} // namespace kb
