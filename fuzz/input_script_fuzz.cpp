// Arbitrary bytes as an input script (--input): parsing must never crash or
// hang; it gives either events in frame order or an error, never both.
#include "engine/input/input_script.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto script = kb::InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt", &error);
    if (!script) {
        if (error.empty()) std::abort();
        return 0;
    }
    int64_t frame = 0;
    for (const kb::ScriptEvent& e : script->Events()) {
        if (e.frame < frame || !std::isfinite(e.position.x) || !std::isfinite(e.position.y)) std::abort();
        frame = e.frame;
    }
    return 0;
}
