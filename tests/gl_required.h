#pragma once
// What a rendering or window test does when no GL context or display can be
// had: skip on a developer's machine, fail on CI (the CI environment
// variable set), where a broken set-up must not pass as skipped tests.
#include <gtest/gtest.h>

#include <cstdlib>

namespace kb::test {

inline bool GlRequired() { return std::getenv("CI") != nullptr; }

} // namespace kb::test

/// Ends the test: a failure on CI, else a skip, with the reason.
#define KB_NO_GL(reason)                                                      \
    do {                                                                      \
        if (::kb::test::GlRequired()) FAIL() << "on CI and " << reason;      \
        GTEST_SKIP() << reason;                                               \
    } while (0)
