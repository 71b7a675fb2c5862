// Arbitrary bytes as the materials file: reading must never crash or hang,
// and every material it keeps has a name and only properties its shader
// reads, each within its bounds.
#include "engine/content/material_file.h"
#include "engine/core/log.h"
#include "engine/renderer/material.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

// Gives a pointer into the shader's own table of reads, so a caller can take the bounds from it,
// or null when no entry has that name.
template <class Read> const Read* Named(std::span<const Read> reads, std::string_view name) {
    const auto it = std::find_if(reads.begin(), reads.end(), [&](const Read& r) { return r.name == name; });
    return it == reads.end() ? nullptr : &*it;
}

// Colours, floats and keywords are each looked up in the reads of the material's own shader; the
// first that is unknown or out of bounds ends the check with false.
bool Kept(const kb::MaterialSettings& m) {
    const kb::ShaderReads& reads = kb::ShaderReadsOf(m.shader);
    for (const auto& c : m.colors) {
        if (!Named(reads.colors, c.name)) return false;
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        for (int i = 0; i < 4; ++i)
            if (!(c.value[i] >= 0.f && c.value[i] <= 1.f)) return false;
    }
    for (const auto& f : m.floats) {
        const auto* read = Named(reads.floats, f.name);
        if (!read || !(f.value >= read->min && f.value <= read->max)) return false;
    }
    for (const std::string& k : m.keywords)
        if (std::find(reads.keywords.begin(), reads.keywords.end(), k) == reads.keywords.end()) return false;
    return !m.name.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        kb::Log::SetConsoleLevel(kb::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    kb::Diagnostics faults;
    const auto materials = kb::MaterialFile::Read(std::string_view(reinterpret_cast<const char*>(data), size),
                                                  "materials.yaml", faults);
    // The faults are not looked at: refusing part or all of the input is allowed, and an empty
    // list passes.
    for (const kb::MaterialSettings& m : materials)
        if (!Kept(m)) std::abort();
    return 0;
}
