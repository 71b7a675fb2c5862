#pragma once
// A programming error that must not pass in any build: `assert` is gone from
// release builds, where a missing service would be a null reference and a
// crash far from its cause. KB_CHECK prints what failed and where, then aborts.
#include <source_location>

namespace kb {

[[noreturn]] void CheckFailed(const char* what, std::source_location where);

} // namespace kb

#define KB_CHECK(condition, what)                                            \
    do {                                                                     \
        if (!(condition)) ::kb::CheckFailed(what, std::source_location::current()); \
    } while (false)
