// The notice that progress is not being saved comes up while another game
// holds the save locked for more than a few seconds, and goes once the
// writes land; a run whose store saves nothing shows it from the start.
#include "engine/platform/temp_dir.h"
#include "game_test_context.h"
#include "ui/save_notice.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace kb {
namespace {

// Runs frames until `done`, at most 20 s of real time (the store's notice
// counts real seconds: a write stuck behind a lock).
bool FramesUntil(test::GameTestContext& ctx, const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
        ctx.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST(SaveNotice, ShowsWhileTheSaveIsLockedAndHidesOnceTheWinLands) {
    TempDir dir;
    const std::string path = (dir / "progress.db").string();
    AppOptions options = test::HeadlessOptions();
    options.savePath = path;
    test::GameTestContext ctx(options);
    SceneObject& notice = ctx.GetScene().CreateObject("SaveNotice");
    notice.SetActive(false);
    ctx.GetScene().CreateObject("Interface").AddBehaviour<SaveNotice>()->notice = &notice;
    ProgressStore& store = ctx.GetApp().Progress();
    store.SetInt("Level", 1);
    ASSERT_TRUE(store.Flush(std::chrono::seconds(10)));
    ctx.Frames(2);
    EXPECT_FALSE(notice.ActiveSelf());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInts({{"Level", 2}, {"Coins", 50}});
    EXPECT_TRUE(FramesUntil(ctx, [&] { return notice.ActiveSelf(); })) << "no notice while the save is locked";
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(FramesUntil(ctx, [&] { return !notice.ActiveSelf(); })) << "the notice stayed after the write landed";
    EXPECT_EQ(ctx.EventsOf("store"), (std::vector<std::string>{R"({"reason":"database is locked","saving":false})",
                                                               R"({"saving":true})"}));
}

// A save shown read-only (its log cannot be opened), and one that is a folder
// (the run keeps progress in memory): the notice stands from the first frame,
// and the trace says why.
struct UnsavedPlace {
    const char* name;
    std::function<std::string(const TempDir&)> prepare; ///< returns the save path
    const char* reason;
};

class SaveNoticeUnsaved : public ::testing::TestWithParam<UnsavedPlace> {};

TEST_P(SaveNoticeUnsaved, ShowsFromTheStartWhenTheStoreSavesNothing) {
    TempDir dir;
    AppOptions options = test::HeadlessOptions();
    options.savePath = GetParam().prepare(dir);
    test::GameTestContext ctx(options);
    SceneObject& notice = ctx.GetScene().CreateObject("SaveNotice");
    notice.SetActive(false);
    ctx.GetScene().CreateObject("Interface").AddBehaviour<SaveNotice>()->notice = &notice;
    ctx.Frames(1);
    EXPECT_TRUE(notice.ActiveSelf());
    const std::vector<std::string> told = ctx.EventsOf("store");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(R"("saving":false)"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(GetParam().reason), std::string::npos) << told[0];
    ctx.Frames(5);
    EXPECT_TRUE(notice.ActiveSelf());
    EXPECT_EQ(ctx.EventsOf("store").size(), 1u) << "said once";
}

INSTANTIATE_TEST_SUITE_P(
    SaveNotice, SaveNoticeUnsaved,
    ::testing::Values(UnsavedPlace{"ReadOnly",
                                   [](const TempDir& d) {
                                       const std::string path = (d / "progress.db").string();
                                       {
                                           Trace trace;
                                           ProgressStore store(trace, path);
                                           store.SetInt("Level", 3);
                                       }
                                       std::filesystem::create_directory(path + "-wal");
                                       return path;
                                   },
                                   "-wal"},
                      UnsavedPlace{"AFolder",
                                   [](const TempDir& d) {
                                       std::filesystem::create_directory(d / "progress.db");
                                       return (d / "progress.db").string();
                                   },
                                   "folder"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kb
