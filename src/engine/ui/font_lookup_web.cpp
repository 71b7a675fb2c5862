#include "engine/ui/font_library.h"

#include <algorithm>
#include <filesystem>

namespace kb {

// The page packs its fonts under /fonts, named by family without spaces
// ("DejaVu Sans" is /fonts/DejaVuSans.ttf). As with fontconfig's best match,
// a family not packed gets the default one.
std::string FontLibrary::FindFontFile(const std::string& family) {
    std::string name = family;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    for (const std::string& candidate : {name, std::string("DejaVuSans")}) {
        const std::string file = "/fonts/" + candidate + ".ttf";
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) return file;
    }
    return {};
}

} // namespace kb
