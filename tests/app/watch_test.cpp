// --watch on a copy of the shipped content, in process: a changed level file
// builds the level again from it; a broken one shows its file:line:column
// over the game, which runs on with the last good content.
#include "session/content_fault_overlay.h"
#include "session/game_session.h"
#include "app/game_types.h"
#include "app/game_run.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace kb {
namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Replace(const std::filesystem::path& path, const std::string& from, const std::string& to) {
    std::string text = Read(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::trunc) << text;
}

class WatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        content_ = test::TestTempFile("content");
        std::filesystem::remove_all(content_);
        std::filesystem::copy(std::filesystem::path(KICKBACK_SOURCE_DIR) / "content", content_, std::filesystem::copy_options::recursive);
        AppOptions o;
        o.headless = true;
        o.savePath = ":memory:";
        o.dt = 1.f / 60.f;
        o.watch = true;
        session_.emplace(o, content_);
        ASSERT_TRUE(session_->Start());
        session_->GetApp().GetTrace().OpenMemory();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) session_->GetApp().Step(1.f / 60.f);
    }
    std::vector<nlohmann::json> Events(const std::string& type) {
        std::vector<nlohmann::json> out;
        for (const auto& e : session_->GetApp().GetTrace().Events())
            if (e["type"] == type) out.push_back(e);
        return out;
    }

    std::filesystem::path content_;
    std::optional<GameSession> session_;
};

TEST_F(WatchTest, AChangedLevelIsBuiltAgainAndABrokenOneShowsItsErrorOverTheRunningGame) {
    Frames(130); // past the loading screen: the game scene and its first level
    ASSERT_EQ(Events("level").size(), 1u);
    EXPECT_EQ(Events("level")[0]["name"], "Tutorial0");
    EXPECT_TRUE(Events("content").empty()) << "nothing changed, nothing reloaded";

    const std::filesystem::path level = content_ / "templates" / "level_tutorial_0.yaml";
    Replace(level, "\nname: Tutorial0\n", "\nname: Tutorial0Edited\n");
    Frames(30);
    ASSERT_EQ(Events("content").size(), 1u);
    EXPECT_EQ(Events("content")[0]["status"], "reloaded");
    ASSERT_EQ(Events("level").size(), 2u);
    EXPECT_EQ(Events("level")[1]["name"], "Tutorial0Edited") << "the level was built from the changed file";
    EXPECT_EQ(session_->GetApp().GetScene().Name(), "game");

    Replace(level, "\nname: Tutorial0Edited\n", "\nname: Tutorial0Edited\ncomponents: [ {\n");
    Frames(30);
    ASSERT_EQ(Events("content").size(), 2u);
    const nlohmann::json broken = Events("content")[1];
    EXPECT_EQ(broken["status"], "error");
    ASSERT_FALSE(broken["errors"].empty());
    // The broken file's own error is among them, with its line and column.
    std::string first;
    for (const std::string error : broken["errors"])
        if (error.rfind(level.string() + ":", 0) == 0 && first.empty()) first = error;
    EXPECT_TRUE(std::regex_search(first, std::regex(R"(level_tutorial_0\.yaml:[0-9]+:[0-9]+: )"))) << "file:line:column at the break: " << broken["errors"].dump();
    SceneObject* overlay = session_->GetApp().GetScene().FindObject(kContentErrorOverlayName);
    ASSERT_NE(overlay, nullptr);
    const Text* shown = overlay->GetBehaviourInChildren<Text>();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->text.find(first), std::string::npos) << shown->text;

    // The game runs on, on the last good content: no new level, frames go on.
    const int64_t before = session_->GetApp().GetScene().GetTime().frameCount;
    Frames(60);
    EXPECT_EQ(session_->GetApp().GetScene().GetTime().frameCount, before + 60);
    EXPECT_EQ(Events("level").size(), 2u);

    // Mended: built again, and the overlay goes with the old scene.
    Replace(level, "\ncomponents: [ {\n", "\n");
    Frames(30);
    ASSERT_EQ(Events("content").size(), 3u);
    EXPECT_EQ(Events("content")[2]["status"], "reloaded");
    EXPECT_EQ(Events("level").size(), 3u);
    EXPECT_EQ(session_->GetApp().GetScene().FindObject(kContentErrorOverlayName), nullptr);
}

// A link added under templates/ that loops is a change: the reload shows
// the loader's fault for it, and removing the link mends the content.
TEST_F(WatchTest, ALoopingLinkAddedToTheContentIsReportedAtOnce) {
    Frames(130);
    const std::filesystem::path link = content_ / "templates" / "loop.yaml";
    std::filesystem::create_symlink(link, link);
    Frames(30);
    ASSERT_EQ(Events("content").size(), 1u);
    const nlohmann::json broken = Events("content")[0];
    EXPECT_EQ(broken["status"], "error");
    EXPECT_NE(broken["errors"].dump().find("loop.yaml"), std::string::npos) << broken["errors"].dump();

    std::filesystem::remove(link);
    Frames(30);
    ASSERT_EQ(Events("content").size(), 2u);
    EXPECT_EQ(Events("content")[1]["status"], "reloaded");
}

// Links back up the tree are reported once, and the game runs on: the watch
// once walked templates/a/b/a/b/... without end.
TEST_F(WatchTest, LinksBackUpTheContentAreReportedAndNotWalkedWithoutEnd) {
    Frames(130);
    for (const char* name : {"a", "b"}) std::filesystem::create_directory_symlink(".", content_ / "templates" / name);
    const int64_t before = session_->GetApp().GetScene().GetTime().frameCount;
    Frames(30);
    EXPECT_EQ(session_->GetApp().GetScene().GetTime().frameCount, before + 30);
    ASSERT_EQ(Events("content").size(), 1u);
    EXPECT_EQ(Events("content")[0]["status"], "error");
    EXPECT_NE(Events("content")[0]["errors"].dump().find("content folders hold no folders"), std::string::npos) << Events("content")[0]["errors"].dump();
    Frames(30);
    EXPECT_EQ(Events("content").size(), 1u) << "nothing changed since";
}

} // namespace
} // namespace kb
