// LeakSanitizer settings for sanitizer builds of the game and its tests, for
// memory that belongs to system libraries rather than to the game:
// - SDL opens a D-Bus connection with its video subsystem and closes it
//   only in a full SDL_Quit, which the engine leaves to the app: suppressed.
// - Without any display SDL falls back to EGL, whose Mesa loader keeps its
//   per-display state for the life of the process: suppressed.
// - fontconfig loads its configuration once, on the first font lookup, and
//   frees part of it only in FcFini, which would throw away the font cache
//   every UI system reads: the same 288 bytes however many lookups, suppressed.
// - Mesa's software GL driver keeps allocations in its own globals. SDL
//   unloads the driver when the last GL context goes, after which LSan no
//   longer sees those references and reports them as leaked from an
//   "<unknown module>" (which no suppression can name). Pinning the driver
//   with RTLD_NODELETE keeps it mapped, so that memory stays reachable.
#if defined(__SANITIZE_ADDRESS__)
#define KICKBACK_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KICKBACK_LSAN 1
#endif
#endif

#ifdef KICKBACK_LSAN
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libEGL_mesa.so\nleak:libfontconfig.so\n"; }
// The suppressions' summary at exit is not the game's to print: a healthy
// run prints nothing, in sanitizer builds too.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace {
[[maybe_unused]] const bool kDriverPinned = [] {
    for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so"}) {
        if (dlopen(driver, RTLD_NOW | RTLD_NODELETE)) return true;
    }
    return false;
}();
} // namespace
#endif
