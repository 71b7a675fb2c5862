// Arbitrary bytes as the materials file: reading must never crash or hang,
// and every material it keeps has a name.
#include "engine/content/material_file.h"
#include "engine/core/log.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        kb::Log::SetConsoleLevel(kb::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    kb::Diagnostics faults;
    const auto materials = kb::MaterialFile::Read(std::string_view(reinterpret_cast<const char*>(data), size),
                                                  "materials.yaml", faults);
    for (const kb::MaterialSettings& m : materials)
        if (m.name.empty()) std::abort();
    return 0;
}
