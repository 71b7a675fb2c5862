/*
 * Drives the game from start-up through start, win, loss and continue by calling the UI manager's
 * click handlers, and checks the outcome in the trace events, the stores and the game manager's
 * getters. The fixture wires a level container, an interface and the manager together; the first
 * frame then builds the stored level. Most tests run that frame, clear the trace and click, so the
 * events they compare come from the clicks alone. An outcome holds until the next Init, which is
 * why tests that end two levels call Init or continue in between. The last test checks the
 * container's level choice by itself, in bare scenes.
 */
#include "app/game_types.h"
#include "camera/camera_follow.h"
#include "camera/camera_movement.h"
#include "engine/core/template.h"
#include "engine/platform/settings_file.h"
#include "flow/game_manager.h"
#include "flow/level.h"
#include "flow/levels_container.h"
#include "game_test_context.h"
#include "props/destroy_timer.h"
#include "ui/ui_element.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kb {
namespace {

// The entry scene in miniature: levels, a manager, an interface with one
// element per state and the confetti holder.
class GameFlowTest : public ::testing::Test {
protected:
    GameFlowTest() {
        RegisterGameTypes();
        Scene& s = ctx.GetScene();
        for (int i = 0; i < 3; ++i) {
            auto t = std::make_unique<Template>("Level" + std::to_string(i));
            t->Root().AddBehaviour<Level>();
            levels.push_back(std::move(t));
        }
        SceneObject& root = s.CreateObject("Game");
        container = root.AddBehaviour<LevelsContainer>();
        // Level0 is the one tutor and the other two form the looping list. Number 0 therefore
        // gives Level0, and number 2 gives looping entry 2 mod 2 = 0, which is Level1.
        container->_listTutors = {levels[0].get()};
        container->_listLevels = {levels[1].get(), levels[2].get()};

        SceneObject& confetti = s.CreateObject("Confetti");
        s.CreateObject("CameraHolder").AddBehaviour<CameraMovement>()->_confettiVfx = &confetti;

        // Built asleep, so the manager wakes with its views set, as a scene file gives them.
        SceneObject& ui = s.CreateObject("Interface");
        ui.SetActive(false);
        // The order of these names fixes the indices used below and in the tests: elements[0] is
        // the start screen and elements[3] the win screen.
        for (const char* name : {"StartScreen", "Hud", "LoseScreen", "WinScreen"})
            elements.push_back(s.CreateObject(name, &ui).AddBehaviour<UIElement>());
        UIManager* manager = ui.AddBehaviour<UIManager>();
        manager->_stateViews = {{"Start", UIState::Start, {elements[0]}},
                                {"ActionPhase", UIState::ActionPhase, {elements[1]}},
                                {"Lose", UIState::Lose, {elements[2]}},
                                {"Finish", UIState::Finish, {elements[3]}}};
        ui.SetActive(true);

        // Its container and coin amount are set before any frame has run, in time for the first
        // frame, on which the manager builds the level.
        game = root.AddBehaviour<GameManager>();
        game->_levelsContainer = container;
        game->_coinsAddByLvl = 50;
        ctx.GetApp().Analytics().Initialize();
    }

    UIManager& Ui() { return *UIManager::Instance(); }
    // The fallback text makes a missing level show up as a failed comparison instead of a null
    // dereference.
    std::string CurrentLevelName() { return game->_curLevel ? game->_curLevel->Name() : "none"; }

    test::GameTestContext ctx;
    // Owns the templates; the container's lists hold plain pointers into them.
    std::vector<std::unique_ptr<Template>> levels;
    std::vector<UIElement*> elements;
    LevelsContainer* container = nullptr;
    GameManager* game = nullptr;
};

// Nothing is stored yet, so the level number reads as 0 and the tutor is built.
TEST_F(GameFlowTest, StartUpBuildsTheStoredLevelAndShowsStart) {
    ctx.Frames(1);
    EXPECT_TRUE(ctx.Logged("START!"));
    EXPECT_EQ(ctx.EventsOf("ui_state"), (std::vector<std::string>{R"({"state":"Start"})"}));
    EXPECT_EQ(CurrentLevelName(), "Level0");
    EXPECT_EQ(ctx.EventsOf("level"), (std::vector<std::string>{R"({"name":"Level0"})"}));
    EXPECT_TRUE(elements[0]->Owner().ActiveSelf());
    EXPECT_FALSE(elements[1]->Owner().ActiveSelf());
}

TEST_F(GameFlowTest, StartButtonStartsTheLevel) {
    ctx.Frames(1);
    // Drops the start-up events. The comparisons below are against whole lists, so a leftover or
    // an extra event would fail them just as a missing one would.
    ctx.ClearTrace();
    Ui().OnStartGameClick();
    EXPECT_EQ(ctx.EventsOf("ui_state"), (std::vector<std::string>{R"({"state":"ActionPhase"})"}));
    EXPECT_EQ(ctx.EventsOf("analytics"), (std::vector<std::string>{R"({"name":"level_1","status":"start"})"}));
    EXPECT_EQ(ctx.EventsOf("haptic"), (std::vector<std::string>{R"({"kind":"medium"})"}));
    EXPECT_TRUE(game->IsInAP());
    EXPECT_FALSE(game->IsFinished());
}

// The win is reported under the level just played, level_1 for number 0, although the stored
// number moves on to 1. The prefs list also fixes the write order, level before coins.
TEST_F(GameFlowTest, WinAdvancesLevelAddsCoinsAndContinueBuildsTheNext) {
    ctx.Frames(1);
    Ui().OnStartGameClick();
    ctx.ClearTrace();
    Ui().OnTestWinLoseClick(true);
    EXPECT_EQ(ctx.EventsOf("analytics"), (std::vector<std::string>{R"({"name":"level_1","status":"complete"})"}));
    EXPECT_EQ(ctx.EventsOf("ui_state"), (std::vector<std::string>{R"({"state":"Finish"})"}));
    EXPECT_EQ(ctx.EventsOf("prefs"), (std::vector<std::string>{R"({"key":"Level","value":1})", R"({"key":"Coins","value":50})"}));
    EXPECT_FALSE(game->IsInAP());
    EXPECT_TRUE(game->IsFinished());
    // Taken before the click, because _curLevel points to the new level as soon as the click
    // returns. The old copy is checked for removal after one more frame.
    Ref<SceneObject> oldLevel = game->_curLevel;
    ctx.ClearTrace();
    Ui().OnEndScreenBtnClick(true);
    EXPECT_EQ(ctx.EventsOf("haptic"), (std::vector<std::string>{R"({"kind":"medium"})"}));
    EXPECT_EQ(CurrentLevelName(), "Level2"); // level number 1: looping entry 1 mod 2
    ctx.Frames(1);
    EXPECT_FALSE(oldLevel);
    // The next level starts clean, whatever the last one's outcome was.
    EXPECT_FALSE(game->IsFinished());
}

TEST_F(GameFlowTest, LossShowsLoseAndRetryRebuildsTheSameLevel) {
    ctx.Frames(1);
    Ui().OnStartGameClick();
    ctx.ClearTrace();
    Ui().OnTestWinLoseClick(false);
    EXPECT_EQ(ctx.EventsOf("ui_state"), (std::vector<std::string>{R"({"state":"Lose"})"}));
    EXPECT_EQ(ctx.EventsOf("analytics"), (std::vector<std::string>{R"({"name":"level_1","status":"fail"})"}));
    // A loss writes no progress, so the retry reads number 0 again and builds the same level.
    EXPECT_TRUE(ctx.EventsOf("prefs").empty());
    Ui().OnEndScreenBtnClick(false);
    EXPECT_EQ(CurrentLevelName(), "Level0");
    EXPECT_EQ(game->LevelNum(), 0);
}

TEST_F(GameFlowTest, TheFirstOutcomeOfALevelStands) {
    struct Case {
        bool first, second;
        int levelAfter, coinsAfter;
        const char* state;
    };
    // A win then a loss keeps level 1 and 50 coins, a loss then a win keeps 0 and 0, and two wins
    // still give 1 and 50 rather than 2 and 100.
    for (Case c : {Case{true, false, 1, 50, "Finish"}, Case{false, true, 0, 0, "Lose"}, Case{true, true, 1, 50, "Finish"}}) {
        // A fresh context for each case starts level and coins from zero, and its manager runs
        // without a container or an interface.
        test::GameTestContext local;
        SceneObject& root = local.GetScene().CreateObject("Game");
        GameManager* gm = root.AddBehaviour<GameManager>();
        gm->_coinsAddByLvl = 50;
        local.Frames(1);
        gm->OnLevelStarted();
        gm->OnLevelFinished(c.first);
        gm->OnLevelFinished(c.second);
        EXPECT_EQ(gm->LevelNum(), c.levelAfter) << c.first << c.second;
        // The ignored outcome names the level that was played, not the one a win advanced to.
        EXPECT_TRUE(local.Logged(std::string("level_1 already ended as ") + (c.first ? "won" : "lost") + "; a later " +
                                 (c.second ? "win" : "loss") + " is ignored"))
            << c.first << c.second;
        EXPECT_EQ(gm->Coins(), c.coinsAfter) << c.first << c.second;
        // After the next Init a level can end again.
        gm->Init();
        // This win counts on top of the first outcome: 1 becomes 2 after a won level, and 0
        // becomes 1 after a lost one.
        gm->OnLevelFinished(true);
        EXPECT_EQ(gm->LevelNum(), c.levelAfter + 1);
    }
}

// The start and continue clicks each give a medium pulse in the tests above, so an empty list here
// comes from the switch.
TEST_F(GameFlowTest, HapticsOffPlaysNoPulse) {
    ctx.Frames(1);
    game->SetHapticEnabled(false);
    ctx.ClearTrace();
    Ui().OnStartGameClick();
    Ui().OnTestWinLoseClick(true);
    Ui().OnEndScreenBtnClick(true);
    EXPECT_TRUE(ctx.EventsOf("haptic").empty());
}

TEST_F(GameFlowTest, AWinAndALossEachPlayTheirSound) {
    ctx.Frames(1);
    ctx.ClearTrace();
    Ui().OnStartGameClick();
    Ui().OnTestWinLoseClick(true);
    // Without this the level would still stand as won, the loss below would be ignored and no lose
    // sound would be traced.
    game->Init();
    Ui().OnStartGameClick();
    Ui().OnTestWinLoseClick(false);
    Ui().OnTestWinLoseClick(true); // a level ends once: no second sound
    EXPECT_EQ(ctx.EventsOf("sound"), (std::vector<std::string>{R"({"name":"win"})", R"({"name":"lose"})"}));
}

// The sound switch has its own key, apart from haptics, and is kept across runs.
TEST_F(GameFlowTest, SoundOffIsStoredAndSilencesTheGame) {
    SettingsFile& store = ctx.GetApp().Settings();
    EXPECT_TRUE(game->SoundEnabled()); // on when absent
    game->SetSoundEnabled(false);
    // The default of -1 tells a stored 0 from a key that was not written.
    EXPECT_EQ(store.GetInt("SoundEnabled", -1), 0);
    EXPECT_TRUE(game->HapticEnabled());
    ctx.Frames(1);
    ctx.ClearTrace();
    Ui().OnStartGameClick();
    Ui().OnTestWinLoseClick(true);
    EXPECT_TRUE(ctx.EventsOf("sound").empty());
    EXPECT_FALSE(ctx.EventsOf("haptic").empty()) << "haptics have their own switch";
    game->SetSoundEnabled(true);
    EXPECT_EQ(store.GetInt("SoundEnabled", -1), 1);
    // Switching on has to reach the app's sound player too, not just the stored key.
    EXPECT_TRUE(ctx.GetApp().Sound().Enabled());
}

// The haptic switch is kept in the settings file, the level and upgrade element in the progress
// store. The values are written straight to the stores here, behind the manager's back, so its
// getters must read them afresh instead of caching them.
TEST_F(GameFlowTest, ProgressPropertiesReadTheStore) {
    ProgressStore& store = ctx.GetApp().Progress();
    SettingsFile& settings = ctx.GetApp().Settings();
    EXPECT_TRUE(game->HapticEnabled()); // on when absent
    settings.SetInt("HapticEnabled", 2);
    EXPECT_FALSE(game->HapticEnabled()); // only exactly 1 is on
    game->SetHapticEnabled(true);
    EXPECT_EQ(settings.GetInt("HapticEnabled", -1), 1);
    store.SetInt("Level", 9);
    // Names count from one: stored level 9 is level_10.
    EXPECT_EQ(game->ProgressionName(), "level_10");
    game->SetUpgradeElement(3);
    EXPECT_EQ(store.GetInt("UpgradeElement", 0), 3);
}

TEST_F(GameFlowTest, InitSwitchesTheConfettiOff) {
    // Looked up while the object is still active and kept, so the later checks do not depend on
    // finding an inactive object.
    SceneObject* confetti = ctx.GetScene().FindObject("Confetti");
    ASSERT_NE(confetti, nullptr);
    ctx.Frames(1);
    EXPECT_FALSE(confetti->ActiveSelf());
    CameraMovement::Instance()->SetActiveConfetti(true);
    EXPECT_TRUE(confetti->ActiveSelf());
}

// A number below the tutor count picks that tutor. From there on the looping list is indexed by
// the number itself modulo its length, without subtracting the tutors: with 2 tutors and 5 levels,
// number 2 gives looping entry 2, and entry 0 first comes up at number 5. An empty looping list
// gives null once the tutors run out.
TEST(LevelsContainerTest, LevelChoice) {
    struct Case {
        int tutors, levels, levelNum;
        int expected; // index into tutors then levels; -1 none
    };
    const Case cases[] = {
        {2, 5, 0, 0}, {2, 5, 1, 1}, {2, 5, 2, 2 + 2}, {2, 5, 4, 2 + 4}, {2, 5, 5, 2 + 0}, {2, 5, 7, 2 + 2},
        {0, 5, 0, 0}, {0, 5, 4, 4}, {0, 5, 5, 0}, {2, 0, 1, 1}, {2, 0, 2, -1}, {0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        Scene scene;
        std::vector<std::unique_ptr<Template>> all;
        LevelsContainer* lc = scene.CreateObject("c").AddBehaviour<LevelsContainer>();
        // Tutors are created first and levels after them, so an expected index such as 2 + 4
        // addresses this vector directly.
        for (int i = 0; i < c.tutors + c.levels; ++i) {
            all.push_back(std::make_unique<Template>("t" + std::to_string(i)));
            (i < c.tutors ? lc->_listTutors : lc->_listLevels).push_back(all.back().get());
        }
        const Template* got = lc->GetLevelPrefab(c.levelNum);
        const Template* want = c.expected < 0 ? nullptr : all[c.expected].get();
        EXPECT_EQ(got, want) << "T=" << c.tutors << " L=" << c.levels << " lvl=" << c.levelNum;
    }
}

} // namespace
} // namespace kb
