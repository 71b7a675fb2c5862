// The win screen's coin flight: 1.25 s after the screen is shown, 10 to 14
// coins fly to the counter, each arrival a light pulse; the counter keeps
// the old total and the collect button stays hidden until the last one.
#include "camera/camera_movement.h"
#include "meta_fixture.h"
#include "ui/ui_coins.h"
#include "ui/ui_win_screen.h"

#include <gtest/gtest.h>

#include <set>

namespace kb {
namespace {

// A complete win screen, shown as part of the construction. The order at the end is what the tests
// rest on: the counter displays 100, the screen is shown, and only then does the total become 150,
// so a counter that refreshes too early is caught.
struct WinScreen {
    explicit WinScreen(test::MetaFixture& f) {
        coin.Root().AddBehaviour<RectTransform>();
        Scene& s = f.GetScene();
        confetti = &s.CreateObject("Confetti");
        // Off at first, so that finding it active later shows that the screen set it off.
        confetti->SetActive(false);
        s.CreateObject("CameraEffects").AddBehaviour<CameraMovement>()->_confettiVfx = confetti;
        SceneObject& canvas = s.CreateObject("Canvas");
        SceneObject& counter = f.Asleep("Coins");
        coins = counter.AddBehaviour<UICoins>();
        coins->_textCoinsCnt = &f.AddText("Text", &counter);
        SceneObject& icon = s.CreateObject("CoinIcon", &counter);
        // The point the coins fly to; the drift test measures its distances to the same
        // coordinates.
        icon.GetTransform().SetPosition(Vec3(460.f, 900.f, 0.f));
        counter.SetActive(true);
        SceneObject& root = f.Asleep("WinScreen");
        screen = root.AddBehaviour<UIWinScreen>();
        collect = &s.CreateObject("ContinueButton", &root);
        screen->_btnCollect = collect;
        screen->_canvas = &canvas;
        screen->_coinPrefab = &coin;
        screen->_needPos = &icon;
        screen->_coinsSpeeds = Vec2(1500.f, 2200.f);
        f.game->SetCoins(100);
        coins->Show();
        // As a win does: the screen is shown, then the level's coins are added.
        screen->Show();
        f.game->SetCoins(150);
    }
    // Initialised before the constructor body runs, which is why the body can already use it. The
    // screen keeps a pointer to this member, so a WinScreen must not be copied or moved while its
    // screen may still create coins.
    Template coin{"Coin"};
    SceneObject* confetti;
    SceneObject* collect;
    UICoins* coins;
    UIWinScreen* screen;
};

// Counts only exact matches of the light pulse, so a pulse of another kind is not mistaken for an
// arrival.
size_t LightPulses(const test::MetaFixture& f) {
    size_t n = 0;
    for (const std::string& e : f.ctx.EventsOf("haptic")) n += e == R"({"kind":"light"})";
    return n;
}

TEST(UIWinScreenTest, TenToFourteenCoinsFlyWhateverTheSeed) {
    std::set<size_t> counts;
    // Fixed seeds keep the runs repeatable while still covering different draws.
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        AppOptions o = test::HeadlessOptions();
        o.seed = seed;
        test::MetaFixture f(o);
        WinScreen win(f);
        EXPECT_TRUE(win.confetti->ActiveSelf());
        EXPECT_FALSE(win.collect->ActiveSelf());
        // 1.2 s and then 1.3 s in total bracket the 1.25 s delay from both sides.
        f.ctx.Seconds(1.2f);
        EXPECT_TRUE(win.screen->Coins().empty()) << "none before 1.25 s";
        f.ctx.Seconds(0.1f);
        const size_t n = win.screen->Coins().size();
        EXPECT_GE(n, 10u) << seed;
        EXPECT_LE(n, 14u) << seed;
        counts.insert(n);
        f.ctx.Seconds(4.f);
        EXPECT_TRUE(win.screen->Coins().empty()) << seed;
        EXPECT_EQ(LightPulses(f), n) << "one pulse per coin, seed " << seed;
        EXPECT_TRUE(win.collect->ActiveSelf()) << seed;
    }
    // Only five counts are possible, 10 to 14; sixteen seeds must yield at least three of them.
    EXPECT_GE(counts.size(), 3u) << "the count is drawn, not fixed";
}

TEST(UIWinScreenTest, TheCounterShowsTheOldTotalUntilTheLastCoinHasArrived) {
    test::MetaFixture f;
    WinScreen win(f);
    Text& text = *win.coins->_textCoinsCnt;
    EXPECT_EQ(text.text, "100");
    bool sawFlight = false;
    // Runs until the collect button appears, with 600 frames as a limit so that a flight that
    // never ends fails the assertion below instead of hanging.
    for (int frame = 0; frame < 600 && !win.collect->ActiveSelf(); ++frame) {
        f.ctx.Frames(1);
        sawFlight |= win.screen->CoinsFly();
        // Asked again after the frame, because the frame that reveals the button is also the one
        // allowed to change the counter to 150.
        if (!win.collect->ActiveSelf()) {
            EXPECT_EQ(text.text, "100") << "frame " << frame;
        }
    }
    EXPECT_TRUE(sawFlight);
    ASSERT_TRUE(win.collect->ActiveSelf());
    EXPECT_EQ(text.text, "150");
    EXPECT_FALSE(win.screen->CoinsFly());
}

TEST(UIWinScreenTest, CoinsDriftNearTheMiddleThenEndAtTheCounter) {
    test::MetaFixture f;
    WinScreen win(f);
    // Just after the coins appear, while all of them are still on the first leg; a longer wait
    // would break the check on _goToCustomPos.
    f.ctx.Seconds(1.3f);
    ASSERT_FALSE(win.screen->Coins().empty());
    // The first leg ends within 100 pixels of the centre of the 540x960 screen.
    for (const UIWinScreen::FlyCoin& c : win.screen->Coins()) {
        EXPECT_LE(std::abs(c._customPos.x - 270.f), 100.f);
        EXPECT_LE(std::abs(c._customPos.y - 480.f), 100.f);
        EXPECT_TRUE(c._goToCustomPos);
    }
    // Held as a Ref of its own because the screen's list drops coins as they arrive; the loop
    // below ends when the Ref reads as empty, once the object is gone.
    const Ref<SceneObject> first = win.screen->Coins().front()._coin;
    float closest = 1e9f;
    while (first) {
        closest = std::min(closest, glm::length(first->GetTransform().Position() - Vec3(460.f, 900.f, 0.f)));
        f.ctx.Frames(1);
    }
    // The position is read before each frame, so the last reading is up to one step short of the
    // target. At the top speed of 2200 a step of 0.02 s covers 44 pixels.
    EXPECT_LT(closest, 2200.f * 0.02f) << "it came within one step of the counter before it went";
}

TEST(UIWinScreenTest, CoinsArriveSilentlyWithHapticsOff) {
    test::MetaFixture f;
    // Stored before the screen is built, so the setting holds for the whole flight. The button
    // must still appear: the end of the flight may not depend on pulses being given.
    f.Set({{"HapticEnabled", 0}});
    WinScreen win(f);
    f.ctx.Seconds(5.f);
    EXPECT_TRUE(win.collect->ActiveSelf());
    EXPECT_TRUE(f.ctx.EventsOf("haptic").empty());
}

} // namespace
} // namespace kb
