#pragma once
// /dev/full stands in for a full disk: it opens, and every write to it fails
// with ENOSPC. A machine may lack it (some containers put a plain file or
// nothing there); a test that needs it then says so and skips, rather than
// failing as if the game had mishandled a full disk.
#include <sys/stat.h>

#include <optional>
#include <string>

namespace kb::test {

inline constexpr const char* kFullDevice = "/dev/full";

/// Why /dev/full cannot stand in for a full disk here; none when it can.
inline std::optional<std::string> FullDeviceMissing() {
    struct stat info {};
    if (::stat(kFullDevice, &info) != 0) return std::string(kFullDevice) + " does not exist on this machine";
    if (!S_ISCHR(info.st_mode)) return std::string(kFullDevice) + " is not a character device on this machine";
    return std::nullopt;
}

} // namespace kb::test

/// Skips the test, saying why, when /dev/full is not the full-disk device.
#define KB_NEED_FULL_DEVICE()                                                            \
    do {                                                                                 \
        if (auto missing = ::kb::test::FullDeviceMissing())                              \
            GTEST_SKIP() << *missing << ": this test needs a device that fails every "  \
                            "write as a full disk does";                                 \
    } while (0)
