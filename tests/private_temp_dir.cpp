// Every test process works in a temporary folder of its own. ctest runs
// tests side by side, and two build trees may run their suites on one
// machine at once, so fixed names under /tmp would collide. GoogleTest's
// TempDir() reads TEST_TMPDIR on every call.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class PrivateTempDir {
public:
    PrivateTempDir() {
        if (const char* given = std::getenv("TEST_TMPDIR"); given && *given) return; // the caller chose one
        std::string pattern = (std::filesystem::temp_directory_path() / "kickback-tests-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return; // TempDir() falls back to /tmp
        path_ = pattern;
        // Others may pass through (not list): tests that drop to another
        // user to check permissions reach their own folders inside.
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                                std::filesystem::perms::others_exec, ignored);
        setenv("TEST_TMPDIR", (path_ + "/").c_str(), 1);
    }
    ~PrivateTempDir() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::string path_;
};

const PrivateTempDir privateTempDir;

} // namespace
