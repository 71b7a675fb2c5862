// A content folder's changes are noticed the same way told by the system
// or found by looking: every kind of change once, nothing when nothing
// changed.
#include "engine/content/content_watcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace kb {
namespace {

namespace fs = std::filesystem;

// Runs the same test once for each way of watching, on a small directory made afresh.
class ContentWatcherTest : public ::testing::TestWithParam<ContentWatcher::Mode> {
protected:
    ContentWatcherTest() {
        // The mode's number is part of the name, so the two runs do not share a directory.
        dir_ = fs::path(::testing::TempDir()) / ("watcher_" + std::to_string(int(GetParam())));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "templates");
        std::ofstream(dir_ / "settings.yaml") << "startScene: a\n";
        std::ofstream(dir_ / "templates" / "box.yaml") << "name: Box\n";
    }
    ~ContentWatcherTest() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(ContentWatcherTest, EveryKindOfChangeIsNoticedOnce) {
    // The order matters, as later steps build on earlier ones: ball.yaml is added before it is
    // removed, and clips must exist before a file goes into it. That file shows that folders made
    // after the start are watched too, and the link shows that an entry whose target does not
    // exist still counts.
    const std::pair<const char*, std::function<void(const fs::path&)>> changes[] = {
        {"a file written", [](const fs::path& d) { std::ofstream(d / "templates" / "box.yaml", std::ios::app) << "tag: Wall\n"; }},
        {"a file added", [](const fs::path& d) { std::ofstream(d / "templates" / "ball.yaml") << "name: Ball\n"; }},
        {"a file removed", [](const fs::path& d) { fs::remove(d / "templates" / "ball.yaml"); }},
        {"a file renamed", [](const fs::path& d) { fs::rename(d / "templates" / "box.yaml", d / "templates" / "crate.yaml"); }},
        {"a folder added", [](const fs::path& d) { fs::create_directory(d / "clips"); }},
        {"a file in the new folder", [](const fs::path& d) { std::ofstream(d / "clips" / "spin.yaml") << "x\n"; }},
        {"a link to nothing", [](const fs::path& d) { fs::create_symlink("gone", d / "templates" / "gone.yaml"); }},
        {"a folder removed", [](const fs::path& d) { fs::remove_all(d / "clips"); }},
    };
    // Created after the directory is filled, so the starting files are not reported as changes.
    ContentWatcher watcher(dir_, GetParam());
    EXPECT_FALSE(watcher.Changed());
    for (const auto& [what, change] : changes) {
        change(dir_);
        EXPECT_TRUE(watcher.Changed()) << what;
        // Asking takes the change, so a second call with nothing new in between must answer false.
        EXPECT_FALSE(watcher.Changed()) << what << ", asked again";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ContentWatcherTest, ::testing::Values(ContentWatcher::Mode::Notified, ContentWatcher::Mode::Polled),
                         [](const auto& info) { return info.param == ContentWatcher::Mode::Notified ? "Notified" : "Polled"; });

} // namespace
} // namespace kb
