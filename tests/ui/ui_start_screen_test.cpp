// The start screen's elements: the level title, the haptics switch, the
// upgrade shop and the trophy road, each read from the stored progress
// when it is shown.
#include "engine/anim/clip_player.h"
#include "meta_fixture.h"
#include "ui/ui_button_haptic.h"
#include "ui/ui_coins.h"
#include "ui/ui_level_title.h"
#include "ui/ui_trophy_road.h"
#include "ui/ui_upgrade.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

using Strings = std::vector<std::string>;

// The stored level counts from zero, so 9 reads as LEVEL 10. The element starts asleep, and Show
// has to both fill in the text and activate it.
TEST(UILevelTitleTest, ShowsThePrefixAndTheOneBasedLevelNumber) {
    for (auto [levelNum, title] : {std::pair{0, "LEVEL 1"}, std::pair{9, "LEVEL 10"}, std::pair{99, "LEVEL 100"}}) {
        test::MetaFixture f;
        f.Set({{"Level", levelNum}});
        SceneObject& root = f.Asleep("Title");
        auto* element = root.AddBehaviour<UILevelTitle>();
        element->titleText = &f.AddText("Text", &root);
        element->prefix = "LEVEL";
        element->Show();
        EXPECT_EQ(element->titleText->text, title);
        EXPECT_TRUE(root.ActiveSelf());
    }
}

// Wires the haptics switch while it is asleep, then wakes it and runs one frame so its start work
// is done. A stored setting must be in place before this is constructed, because the start look
// and the start pulse depend on it.
struct Switch {
    explicit Switch(test::MetaFixture& f) {
        SceneObject& root = f.Asleep("HapticButton");
        onImage = &f.AddObject("On", &root);
        button = root.AddBehaviour<UIButtonHaptic>();
        button->_hapticOnImage = onImage;
        root.SetActive(true);
        f.ctx.Frames(1);
    }
    SceneObject* onImage;
    UIButtonHaptic* button;
};

TEST(UIButtonHapticTest, StoredOffHidesTheOnPictureAndSwitchingOnPulsesOnce) {
    test::MetaFixture f;
    f.Set({{"HapticEnabled", 0}});
    // Drops what the fixture's own setup traced, so the pulses counted below come from the switch
    // alone.
    f.ctx.ClearTrace();
    Switch s(f);
    EXPECT_FALSE(s.onImage->ActiveSelf());
    EXPECT_TRUE(f.ctx.EventsOf("haptic").empty()) << "no pulse at start while off";
    s.button->OnClickBtn();
    // The fallback of -1 matches neither on nor off, so a value that was never stored fails the
    // check.
    EXPECT_EQ(f.Settings().GetInt("HapticEnabled", -1), 1);
    EXPECT_TRUE(s.onImage->ActiveSelf());
    EXPECT_EQ(f.ctx.EventsOf("haptic"), (Strings{R"({"kind":"medium"})"}));
}

// Nothing is stored here, so this also covers the default, which is on. The single pulse comes
// from the start; the count staying at 1 after the click shows that switching off adds none.
TEST(UIButtonHapticTest, OnAtStartPulsesAndSwitchingOffIsSilent) {
    test::MetaFixture f;
    f.ctx.ClearTrace();
    Switch s(f);
    EXPECT_TRUE(s.onImage->ActiveSelf());
    EXPECT_EQ(f.ctx.EventsOf("haptic"), (Strings{R"({"kind":"medium"})"}));
    s.button->OnClickBtn();
    EXPECT_EQ(f.Settings().GetInt("HapticEnabled", -1), 0);
    EXPECT_FALSE(s.onImage->ActiveSelf());
    EXPECT_EQ(f.ctx.EventsOf("haptic").size(), 1u);
}

// The shop with its counter, price, looks and button.
struct Shop {
    // Coins and bought steps have to be stored before this runs. The max picture is put out here,
    // but the can and gray pictures are left as created, so Looks is meaningful only after Show
    // has chosen between them.
    Shop(test::MetaFixture& f, std::vector<int> prices) {
        SceneObject& root = f.Asleep("Shop");
        shop = root.AddBehaviour<UIUpgrade>();
        shop->_listPrices = std::move(prices);
        SceneObject& b = f.AddObject("UpgradeButton", &root);
        button = b.AddBehaviour<Button>();
        shop->_button = button;
        shop->_textCurUpgrade = count = &f.AddText("Count", &root);
        shop->_textPrice = price = &f.AddText("Price", &b);
        shop->_objCanUpgrade = can = &f.AddObject("CanUpgrade", &b);
        shop->_btnGray = gray = &f.AddObject("Gray", &b);
        shop->_objMax = max = &f.AddObject("Max", &b);
        max->SetActive(false);
        SceneObject& counter = f.Asleep("Coins");
        coins = counter.AddBehaviour<UICoins>();
        coins->_textCoinsCnt = &f.AddText("Text", &counter);
        counter.SetActive(true);
        root.SetActive(true);
    }
    /// count, price, look (can/gray/max) and whether the button takes presses.
    std::string Looks() const {
        // Max outranks the other two pictures. If both or neither of can and gray show, the look
        // is "?", which matches no expected string, so a contradictory state fails the test.
        std::string look = max->ActiveSelf() ? "max" : can->ActiveSelf() && !gray->ActiveSelf() ? "can" : gray->ActiveSelf() && !can->ActiveSelf() ? "gray" : "?";
        return count->text + " " + price->text + " " + look + (button->Interactable() ? " usable" : " locked");
    }
    UIUpgrade* shop;
    Button* button;
    Text *count, *price;
    SceneObject *can, *gray, *max;
    UICoins* coins;
};

// Traces 15 coins through prices 10 and 20: the first step leaves 5, too few for 20, so the shop
// locks. With the balance set to 25 the second step leaves 5 again and the list is used up.
TEST(UIUpgradeTest, BuysStepsWhileTheCoinsReachAndEndsOnTheMaxLook) {
    test::MetaFixture f;
    f.Set({{"Coins", 15}});
    Shop shop(f, {10, 20});
    shop.shop->Show();
    EXPECT_EQ(shop.Looks(), "0/2 10 can usable");
    shop.shop->Upgrade();
    EXPECT_EQ(f.game->Coins(), 5);
    EXPECT_EQ(f.game->UpgradeElement(), 1);
    EXPECT_EQ(shop.Looks(), "1/2 20 gray locked");
    EXPECT_EQ(shop.coins->_textCoinsCnt->text, "5") << "the counter is refreshed";
    // This changes the balance without going through the shop, so Show is called again before its
    // look is read.
    f.game->SetCoins(25);
    shop.shop->Show();
    EXPECT_EQ(shop.Looks(), "1/2 20 can usable");
    shop.shop->Upgrade();
    EXPECT_EQ(f.game->Coins(), 5);
    EXPECT_EQ(shop.Looks(), "2/2 20 max locked") << "the price text is left as it was";
}

// Checks the boundary at a price of 100: a balance of 100 buys and leaves 0, while 99 keeps both
// the coins and the step count.
TEST(UIUpgradeTest, ExactlyEnoughBuysAndOneShortChangesNothing) {
    struct Case {
        int coins;
        std::string looks;
        int coinsAfter, stepsAfter;
        std::string looksAfter;
    };
    for (const Case& c : {Case{100, "0/3 100 can usable", 0, 1, "1/3 200 gray locked"},
                          Case{99, "0/3 100 gray locked", 99, 0, "0/3 100 gray locked"}}) {
        test::MetaFixture f;
        f.Set({{"Coins", c.coins}});
        Shop shop(f, {100, 200, 300});
        shop.shop->Show();
        EXPECT_EQ(shop.Looks(), c.looks) << c.coins;
        // Cleared after Show, so the events checked below can only come from the purchase attempt.
        f.ctx.ClearTrace();
        // Called directly rather than through the button, so with 99 coins the refusal has to come
        // from Upgrade itself and not from the locked button.
        shop.shop->Upgrade();
        EXPECT_EQ(f.game->Coins(), c.coinsAfter) << c.coins;
        EXPECT_EQ(f.game->UpgradeElement(), c.stepsAfter) << c.coins;
        EXPECT_EQ(shop.Looks(), c.looksAfter) << c.coins;
        EXPECT_TRUE(f.ctx.EventsOf("haptic").empty()) << "a purchase gives no pulse";
        if (c.stepsAfter == 0) {
            EXPECT_TRUE(f.ctx.EventsOf("prefs").empty()) << "a refused purchase writes nothing";
        }
    }
}

// Three steps equal the list's length and five exceed it. The balance covers every price, so a
// lack of coins cannot explain the refusal. At 3/3 the price text is still empty, hence the two
// spaces in the expected look.
TEST(UIUpgradeTest, EveryStepBoughtOrMoreRefusesToBuy) {
    for (int steps : {3, 5}) {
        test::MetaFixture f;
        f.Set({{"Coins", 100000}, {"UpgradeElement", steps}});
        Shop shop(f, {100, 200, 300});
        shop.shop->Show();
        // Above the list (a shorter list than when bought): the last price, affordable.
        EXPECT_EQ(shop.Looks(), steps == 3 ? "3/3  max locked" : "5/3 300 can usable");
        shop.shop->Upgrade();
        EXPECT_EQ(f.game->Coins(), 100000);
        EXPECT_EQ(f.game->UpgradeElement(), steps);
    }
}

struct Road {
    Road(test::MetaFixture& f, int slots) {
        SceneObject& root = f.Asleep("Road");
        road = root.AddBehaviour<UITrophyRoad>();
        SceneObject& trophy = f.AddObject("Trophy", &root);
        unique = trophy.AddBehaviour<ClipPlayer>();
        // Starts disabled, so finding it enabled after Show proves that Show switched it on.
        unique->SetEnabled(false);
        road->_uniqueLevel = unique;
        for (int i = 0; i < slots; ++i) {
            SceneObject& slot = f.AddObject("Slot", &root);
            // Filled by position: the order complete, current, next has to match the slot's
            // fields, or Markers would report the wrong letters.
            road->_listLevels.push_back({&f.AddObject("Complete", &slot), &f.AddObject("Current", &slot), &f.AddObject("Next", &slot)});
        }
        root.SetActive(true);
    }
    /// One letter per slot: c complete, o current, n next (- when not exactly one shows).
    std::string Markers() const {
        std::string out;
        for (const auto& s : road->_listLevels) {
            const bool c = s._complete->ActiveSelf(), o = s._current->ActiveSelf(), n = s._next->ActiveSelf();
            // The three flags add up as integers, so any sum but 1 means no picture or several are
            // showing and gives "-".
            out += c + o + n != 1 ? '-' : c ? 'c' : o ? 'o' : 'n';
        }
        return out;
    }
    UITrophyRoad* road;
    ClipPlayer* unique;
};

// With five slots the road repeats every six levels. The remainder of the level divided by six is
// the current slot, with those before it complete and those after it next. Level 3 gives cccon;
// levels 5 and 11 both leave 5, past the last slot, so all are complete and the unique level is
// on.
TEST(UITrophyRoadTest, RepeatsEverySlotCountPlusOneLevels) {
    struct Case {
        int levelNum;
        const char* markers;
        bool unique;
    };
    for (const Case& c : {Case{0, "onnnn", false}, Case{3, "cccon", false}, Case{4, "cccco", false}, Case{5, "ccccc", true},
                          Case{6, "onnnn", false}, Case{11, "ccccc", true}}) {
        test::MetaFixture f;
        f.Set({{"Level", c.levelNum}});
        Road road(f, 5);
        road.road->Show();
        EXPECT_EQ(road.Markers(), c.markers) << c.levelNum;
        EXPECT_EQ(road.unique->Enabled(), c.unique) << c.levelNum;
    }
}

// With no slots the cycle is one level long, so each level, such as 7, lands on the unique one.
// This also guards the case where there is no slot to index.
TEST(UITrophyRoadTest, AnEmptyRoadAlwaysShowsTheUniqueLevel) {
    for (int levelNum : {0, 1, 7}) {
        test::MetaFixture f;
        f.Set({{"Level", levelNum}});
        Road road(f, 0);
        road.road->Show();
        EXPECT_TRUE(road.unique->Enabled()) << levelNum;
    }
}

} // namespace
} // namespace kb
