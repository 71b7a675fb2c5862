/*
 * Reports to stderr, flushed by hand because abort need not flush streams, then ends the process.
 */
#include "engine/core/check.h"

#include <cstdio>
#include <cstdlib>

namespace kb {

void CheckFailed(const char* what, std::source_location where) {
    std::fprintf(stderr, "%s:%u: %s: %s\n", where.file_name(), unsigned(where.line()), where.function_name(), what);
    std::fflush(stderr);
    std::abort();
}

} // namespace kb
