// Every test process works in a temporary folder of its own. ctest runs
// tests side by side, and two build trees may run their suites on one
// machine at once, so fixed names under /tmp would collide. GoogleTest's
// TempDir() reads TEST_TMPDIR on every call.
//
// A test's own folders in it (its runs' files, its config and state homes)
// start empty each time the test starts, so a test repeated or run after
// others in one process finds nothing left from before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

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
        // A game made in the test process with a save file keeps its settings
        // and outboxes here, never in the user's own folders.
        for (const auto& [variable, folder] : {std::pair{"XDG_CONFIG_HOME", "/config"}, {"XDG_STATE_HOME", "/state"}})
            setenv(variable, (path_ + folder).c_str(), 1);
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

class FreshTestFolders final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override {
        const std::filesystem::path root = ::testing::TempDir();
        std::error_code ignored;
        for (const char* kind : {"kickback_runs", "kickback_home"})
            std::filesystem::remove_all(root / kind / test.test_suite_name() / test.name(), ignored);
    }
};

const bool freshTestFolders = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshTestFolders);
    return true;
}();

} // namespace
