// The shipped interface as a player meets it, in the test's own process:
// the shop's prices against what the levels pay, and every text big enough
// to read on a 540-wide phone.
#include "session/game_session.h"
#include "app/game_types.h"
#include "engine/core/scene.h"
#include "engine/input/input_script.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "flow/trophy_rewards.h"
#include "game_test_context.h"
#include "ui/ui_upgrade.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kb {
namespace {

std::unique_ptr<GameSession> StartShippedGame(const std::string& input = {}) {
    RegisterGameTypes();
    auto session = std::make_unique<GameSession>(test::HeadlessOptions(), std::filesystem::path(KICKBACK_SOURCE_DIR) / "content");
    EXPECT_TRUE(session->Start());
    if (!input.empty()) {
        std::string error;
        std::optional<InputScript> script = InputScript::Parse(input, "script", &error);
        EXPECT_TRUE(script) << error;
        if (script) session->GetApp().SetInputScript(*script);
    }
    for (int i = 0; i < 100; ++i) session->GetApp().Step(1.f / 60.f); // past the loading screen
    return session;
}

// Buying only POWER: the first step after the first level, each of the first
// half within two levels of the one before, the last near the end of the
// twenty-level campaign and not before its last stretch.
TEST(MetaPrices, AStepEveryLevelOrTwoAndTheLastByTheTwentiethLevel) {
    auto session = StartShippedGame();
    Scene& scene = session->GetApp().GetScene();
    const GameManager* game = GameManager::Instance();
    const TrophyRewards* trophies = TrophyRewards::Instance();
    const std::vector<UIUpgrade*> shops = scene.FindAll<UIUpgrade>();
    ASSERT_TRUE(game && trophies);
    ASSERT_EQ(shops.size(), 1u);
    auto earnedAfter = [&](int wins) {
        int coins = wins * game->GetCoinsAddByLvl();
        for (int level = 0; level < wins; ++level)
            if (const int t = trophies->TrophyOfWin(level); t >= 0) coins += trophies->RewardOf(t).coins;
        return coins;
    };
    std::vector<int> boughtAfter;
    int spent = 0;
    for (int price : shops[0]->_listPrices) {
        spent += price;
        int wins = 1;
        while (earnedAfter(wins) < spent) ++wins;
        boughtAfter.push_back(wins);
    }
    ASSERT_EQ(boughtAfter.size(), 10u);
    EXPECT_EQ(boughtAfter[0], 1);
    for (size_t i = 1; i < 5; ++i) EXPECT_LE(boughtAfter[i] - boughtAfter[i - 1], 2) << "step " << i + 1;
    EXPECT_GE(boughtAfter.back(), 17);
    EXPECT_LE(boughtAfter.back(), 20);
}

// Each text of the interface, on every screen, is at least 16 pixels high at
// 540x960 (its font size on the screen); the labels of the switches were 13.
TEST(ShippedInterface, EveryTextIsAtLeastSixteenPixelsHighAt540Wide) {
    // The start screen, the play with its tutorial text, the pause menu.
    auto session = StartShippedGame("120 tap StartButton\n200 key escape\n");
    App& app = session->GetApp();
    auto check = [&](const char* screen) {
        int texts = 0;
        for (const auto& object : app.GetScene().Objects()) {
            const Text* text = object->GetBehaviour<Text>();
            if (!text || !object->ActiveInHierarchy() || text->text.empty()) continue;
            const Canvas* canvas = object->GetBehaviourInParent<Canvas>();
            ASSERT_NE(canvas, nullptr) << object->Name();
            ++texts;
            EXPECT_GE(text->fontSize * canvas->ScaleFactor(), 16.f) << screen << ": " << object->Name() << " \"" << text->text << "\"";
        }
        EXPECT_GT(texts, 3) << screen;
    };
    check("start");
    for (int i = 0; i < 90; ++i) app.Step(1.f / 60.f);
    check("play");
    for (int i = 0; i < 20; ++i) app.Step(1.f / 60.f);
    check("pause");
}

} // namespace
} // namespace kb
