// The idle player's hint in a small game: it shows after three seconds in
// play without a press, goes at the next press, and never shows outside play.
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/input/pointer_event.h"
#include "flow/game_manager.h"
#include "game_test_context.h"
#include "ui/idle_hint.h"
#include "player/player_health.h"

#include <gtest/gtest.h>

#include <memory>

namespace kb {
namespace {

// Builds a scene with a game, a player's health and an IdleHint whose hint object is a child of
// its own holder. The level starts only when a test calls OnLevelStarted, so the time before it
// can be checked too.
struct SmallGame {
    SmallGame() {
        Scene& s = ctx.GetScene();
        level = std::make_unique<Template>("Level");
        game = &ctx.AddGame(*level);
        player = s.CreateObject("Character").AddBehaviour<PlayerHealth>();
        SceneObject& holder = s.CreateObject("Guide");
        // Asleep while it is wired: the behaviour must not wake before its hint field is set. The
        // frame run afterwards settles the scene before a test looks at it.
        holder.SetActive(false);
        hint = &s.CreateObject("Hint", &holder);
        idle = holder.AddBehaviour<IdleHint>();
        idle->hint = hint;
        holder.SetActive(true);
        ctx.Frames(1);
    }
    // Sends only the Down, in a single 1/60 s frame, so the pointer counts as held through later
    // frames until Release sends the Up.
    void Press() { ctx.GetApp().Step(1.f / 60.f, {{PointerEvent::Kind::Down, {270.f, 300.f}}}); }
    void Release() { ctx.GetApp().Step(1.f / 60.f, {{PointerEvent::Kind::Up, {270.f, 300.f}}}); }

    test::GameTestContext ctx;
    std::unique_ptr<Template> level;
    GameManager* game = nullptr;
    PlayerHealth* player = nullptr;
    SceneObject* hint = nullptr;
    IdleHint* idle = nullptr;
};

TEST(IdleHint, ShowsAfterThreeIdleSecondsInPlayAndGoesAtThePress) {
    SmallGame g;
    auto& ctx = g.ctx;
    auto* hint = g.hint;
    auto* game = g.game;
    EXPECT_FALSE(hint->ActiveSelf()) << "hidden from the start";
    ctx.Seconds(5.f);
    EXPECT_FALSE(hint->ActiveSelf()) << "not before the level starts";
    game->OnLevelStarted();
    // 2.9 s and then 0.2 s more straddle the three-second limit: still hidden at 2.9, shown by
    // 3.1.
    ctx.Seconds(2.9f);
    EXPECT_FALSE(hint->ActiveSelf());
    ctx.Seconds(0.2f);
    EXPECT_TRUE(hint->ActiveSelf());
    g.Press();
    EXPECT_FALSE(hint->ActiveSelf());
    ctx.Seconds(4.f); // held all the while
    EXPECT_FALSE(hint->ActiveSelf());
    g.Release();
    ctx.Seconds(2.9f);
    EXPECT_FALSE(hint->ActiveSelf()) << "the idle time counts from the release";
    ctx.Seconds(0.2f);
    EXPECT_TRUE(hint->ActiveSelf());
}

TEST(IdleHint, StaysOffOnceTheLevelIsOver) {
    struct Case {
        const char* name;
        void (*end)(GameManager&, PlayerHealth&);
    };
    for (Case c : {Case{"won", [](GameManager& g, PlayerHealth&) { g.OnLevelFinished(true); }},
                   Case{"finish reached", [](GameManager& g, PlayerHealth&) { g._isFinished = true; }},
                   Case{"dead", [](GameManager&, PlayerHealth& p) { p.isDead = true; }}}) {
        SmallGame fresh;
        fresh.game->OnLevelStarted();
        // Longer than the three seconds, so the hint is up before the ending; otherwise the last
        // check would pass without the ending having hidden anything.
        fresh.ctx.Seconds(3.5f);
        ASSERT_TRUE(fresh.hint->ActiveSelf()) << c.name;
        c.end(*fresh.game, *fresh.player);
        // Long enough for another full idle wait, so a hint that hid and then came back would be
        // caught.
        fresh.ctx.Seconds(4.f);
        EXPECT_FALSE(fresh.hint->ActiveSelf()) << c.name;
    }
}

} // namespace
} // namespace kb
