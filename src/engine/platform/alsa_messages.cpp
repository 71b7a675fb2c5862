#include "engine/platform/alsa_messages.h"

#include "engine/core/log.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#endif

namespace kb {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
namespace {

// ALSA's error handler type, from its headers (the library is loaded by SDL
// at run time, so the game neither links it nor needs its headers).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* format, ...);
using SetHandler = int (*)(AlsaErrorHandler);

void ToDebugLog(const char* file, int line, const char* function, int, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log::Debug("alsa: {}:{}:({}) {}", file ? file : "?", line, function ? function : "?", text);
}

} // namespace

void RouteAlsaMessagesToDebugLog() {
    static const bool routed = [] {
        // The same library SDL opens, kept loaded so the handler stays in place.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return false;
        auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        return set && set(&ToDebugLog) == 0;
    }();
    (void)routed;
}
#else
void RouteAlsaMessagesToDebugLog() {}
#endif

} // namespace kb
