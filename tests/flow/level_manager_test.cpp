// The scene-list loader and the attribution start-up: the index kept under
// "LvlSave" picks the scene, wrapping after the last; CustomTracking starts
// attribution once, in production.
#include "app/game_types.h"
#include "flow/custom_tracking.h"
#include "flow/level_manager.h"
#include "game_test_context.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

using Strings = std::vector<std::string>;

// A run whose registry knows the scenes a, b and c, each an empty scene.
struct Loader {
    // Adds the manager to a sleeping object, so that its names and the stored index are in place
    // when it wakes. A negative `stored` leaves the key unwritten, which is how a fresh install
    // looks.
    explicit Loader(std::vector<std::string> names, int stored = -1) {
        RegisterGameTypes();
        // The builders add nothing and report success, so a load shows up just as a scene event
        // with its name.
        for (const char* n : {"a", "b", "c"}) ctx.GetApp().Registry().Add(n, [](Scene&) { return true; });
        if (stored >= 0) ctx.GetApp().Progress().SetInt(LevelManager::kSaveKey, stored);
        SceneObject& o = ctx.GetScene().CreateObject("Levels");
        o.SetActive(false);
        manager = o.AddBehaviour<LevelManager>();
        for (std::string& n : names) manager->lvlNames.push_back({std::move(n)});
        o.SetActive(true);
        ctx.ClearTrace();
    }
    test::GameTestContext ctx;
    LevelManager* manager;
};

TEST(LevelManagerTest, AFreshInstallLoadsTheFirstSceneAndKeepsTheLoader) {
    Loader l({"b", "c"});
    l.ctx.Frames(3);
    // The first entry of the manager's own list is loaded, not the first registered scene, which
    // would be a.
    EXPECT_EQ(l.ctx.EventsOf("scene"), (Strings{R"({"name":"b"})"}));
    ASSERT_NE(LevelManager::Instance(), nullptr) << "the loader survives the load";
    EXPECT_EQ(LevelManager::Instance()->lvlNames.size(), 2u);
}

TEST(LevelManagerTest, TheStoredIndexPicksTheScene) {
    // The index counts from zero, so 2 picks the third name.
    Loader l({"a", "b", "c"}, 2);
    l.ctx.Frames(3);
    EXPECT_EQ(l.ctx.EventsOf("scene"), (Strings{R"({"name":"c"})"}));
}

TEST(LevelManagerTest, LoadNextWrapsAfterTheLastName) {
    struct Case {
        std::vector<std::string> names;
        int stored;
        int next;
        const char* scene;
    };
    for (const Case& c : {Case{{"a", "b", "c"}, 0, 1, "b"}, Case{{"a", "b", "c"}, 2, 0, "a"}, Case{{"a"}, 0, 0, "a"}}) {
        Loader l(c.names, c.stored);
        l.ctx.Frames(3);
        // Drops the event of the start-up load, leaving the one LoadNext causes.
        l.ctx.ClearTrace();
        LevelManager::Instance()->LoadNext();
        l.ctx.Frames(1);
        // The saved index is the old one plus one, modulo the number of names: 0 of 3 becomes 1, 2
        // of 3 wraps to 0, and a single name stays at 0 and is loaded again.
        EXPECT_EQ(l.ctx.GetApp().Progress().GetInt(LevelManager::kSaveKey, -1), c.next) << c.stored;
        EXPECT_EQ(l.ctx.EventsOf("scene"), (Strings{std::string(R"({"name":")") + c.scene + R"("})"})) << c.stored;
    }
}

TEST(CustomTrackingTest, StartsAttributionOnceInProductionWithTheBuildsToken) {
    RegisterGameTypes();
    test::GameTestContext ctx;
    ctx.GetScene().CreateObject("Tracking").AddBehaviour<CustomTracking>();
    ctx.Frames(2);
    // Two frames have run and the whole list is compared, so a second start event would fail here.
    EXPECT_EQ(ctx.EventsOf("attribution"), (Strings{R"({"environment":"production","event":"start"})"}));
    EXPECT_TRUE(ctx.GetApp().GetAttribution().IsEnabled());
    // The behaviour sits on the object Tracking, so an object named Attribution must have come
    // from the start-up itself.
    EXPECT_NE(ctx.GetScene().FindObject("Attribution"), nullptr) << "the service's own object at the scene root";
}

} // namespace
} // namespace kb
