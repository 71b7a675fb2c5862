// What a win leaves in the progress store: clamped values, the level after
// the one played even with two games on one save, and the level and its
// coins together even when the game is killed at any moment.
#include "engine/platform/temp_dir.h"
#include "flow/game_manager.h"
#include "flow/trophy_rewards.h"
#include "game_test_context.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <random>
#include <thread>

namespace kb {
namespace {

constexpr int kCoinsPerWin = 50;

AppOptions SaveAt(const std::string& path) {
    AppOptions options = test::HeadlessOptions();
    options.savePath = path;
    return options;
}

// A game with one level whose manager has built it (the first frame ran).
GameManager& StartGame(test::GameTestContext& ctx, const Template& level) {
    GameManager& game = ctx.AddGame(level);
    game._coinsAddByLvl = kCoinsPerWin;
    ctx.Frames(1);
    return game;
}

TEST(GameProgress, StoredValuesOutOfRangeAreClampedAndAWinNeverOverflows) {
    struct Case {
        const char* what;
        int storedLevel, storedCoins;
        int levelShown, coinsShown;
        int levelAfterWin, coinsAfterWin;
    };
    const Case cases[] = {
        {"coins at the 32-bit limit stay there", 3, INT_MAX, 3, INT_MAX, 4, INT_MAX},
        {"coins just below the limit stop at it", 3, INT_MAX - 10, 3, INT_MAX - 10, 4, INT_MAX},
        {"a level of -1 is the first", -1, 0, 0, 0, 1, kCoinsPerWin},
        {"the smallest level is the first", INT_MIN, 0, 0, 0, 1, kCoinsPerWin},
        // The win never lowers what is stored; the level read stays the last one.
        {"the largest level leaves room for the next", INT_MAX, 0, INT_MAX - 1, 0, INT_MAX, kCoinsPerWin},
        {"negative coins read as none", 0, -5, 0, 0, 1, kCoinsPerWin},
        {"the smallest coins read as none", 0, INT_MIN, 0, 0, 1, kCoinsPerWin},
    };
    Template level("Level");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::GameTestContext ctx;
        ctx.GetApp().Progress().SetInts({{"Level", c.storedLevel}, {"Coins", c.storedCoins}});
        GameManager& game = StartGame(ctx, level);
        EXPECT_EQ(game.LevelNum(), c.levelShown);
        EXPECT_EQ(game.Coins(), c.coinsShown);
        game.OnLevelFinished(true);
        EXPECT_EQ(ctx.GetApp().Progress().GetInt("Level"), c.levelAfterWin);
        EXPECT_EQ(ctx.GetApp().Progress().GetInt("Coins"), c.coinsAfterWin);
    }
}

// The trophy at the end of each stretch of the road pays its coins with the
// win of the trophy level, once: the same level won again (played again
// after its win) pays only the level's coins; a skin trophy pays no coins.
TEST(GameProgress, ATrophyLevelsFirstWinPaysTheTrophyOnce) {
    Template level("Level");
    test::GameTestContext ctx;
    ctx.GetApp().Progress().SetInts({{"Level", 10}, {"Coins", 0}});
    SceneObject& holder = ctx.GetScene().CreateObject("Trophies");
    TrophyRewards* trophies = holder.AddBehaviour<TrophyRewards>();
    trophies->_levelsPerTrophy = 6;
    trophies->_rewards = {{0, 2}, {150, -1}};
    GameManager& game = StartGame(ctx, level);
    game._trophyRewards = trophies;
    auto win = [&] {
        game.OnLevelStarted();
        game.OnLevelFinished(true);
    };
    // Level numbers 10 and 11 (titles 11 and 12): 11 ends the second stretch.
    win();
    EXPECT_EQ(game.Coins(), 50) << "an ordinary level";
    EXPECT_EQ(game.LastTrophy(), -1);
    game.Init();
    win();
    EXPECT_EQ(game.Coins(), 50 + 50 + 150) << "the trophy level";
    EXPECT_EQ(game.LastTrophy(), 1);
    game.RestartLevel();
    EXPECT_EQ(game.LevelNum(), 11) << "the won level is played again";
    win();
    EXPECT_EQ(game.Coins(), 50 + 50 + 150 + 50) << "the trophy was paid the first time";
    EXPECT_EQ(game.LastTrophy(), -1);
    EXPECT_EQ(game.LevelsWon(), 12);
    EXPECT_EQ(trophies->TrophyOfWin(5), 0);
    EXPECT_EQ(trophies->RewardOf(0).coins, 0) << "the first trophy gives a colour";
    EXPECT_EQ(trophies->RewardOf(7).coins, 150) << "past the list, the last reward";
}

TEST(GameProgress, TwoGamesOnOneSaveWinningTheSameLevelNeverSkipTheNext) {
    TempDir dir;
    const std::string path = (dir / "progress.db").string();
    Template level("Level");
    {
        test::GameTestContext first(SaveAt(path));
        test::GameTestContext second(SaveAt(path));
        GameManager& a = StartGame(first, level);
        GameManager& b = StartGame(second, level);
        a.OnLevelFinished(true);
        ASSERT_TRUE(first.GetApp().Progress().Flush(std::chrono::seconds(10)));
        b.OnLevelFinished(true);
        ASSERT_TRUE(second.GetApp().Progress().Flush(std::chrono::seconds(10)));
    }
    Trace trace;
    ProgressStore store(trace, path);
    EXPECT_EQ(store.GetInt("Level"), 1);
}

// Two games on one save, each started before the other won: both games'
// coins count, and the game further on keeps its level.
TEST(GameProgress, TwoGamesOnOneSaveKeepBothGamesWins) {
    TempDir dir;
    const std::string path = (dir / "progress.db").string();
    {
        Trace trace;
        ProgressStore store(trace, path);
        store.SetInts({{"Level", 4}, {"Coins", 100}});
        ASSERT_TRUE(store.Flush(std::chrono::seconds(10)));
    }
    Template level("Level");
    {
        AppOptions replaying = SaveAt(path);
        replaying.level = 1; // the first level played again, as --level 1 does
        test::GameTestContext first(replaying);
        test::GameTestContext second(SaveAt(path));
        GameManager& a = StartGame(first, level);
        GameManager& b = StartGame(second, level);
        b.OnLevelFinished(true);
        ASSERT_TRUE(second.GetApp().Progress().Flush(std::chrono::seconds(10)));
        a.OnLevelFinished(true);
        ASSERT_TRUE(first.GetApp().Progress().Flush(std::chrono::seconds(10)));
    }
    Trace trace;
    ProgressStore store(trace, path);
    EXPECT_EQ(store.GetInt("Coins"), 100 + 2 * kCoinsPerWin);
    EXPECT_EQ(store.GetInt("Level"), 5);
}

// A child plays win after win on a real save and is killed at a random
// moment; the save must hold a level with exactly its coins.
TEST(GameProgress, AWinKeepsItsLevelAndCoinsTogetherWhenKilledAtAnyMoment) {
    TempDir dir;
    const std::string path = (dir / "progress.db").string();
    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> delayMs(5, 120);
    Template level("Level");
    for (int trial = 0; trial < 12; ++trial) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            test::GameTestContext ctx(SaveAt(path));
            GameManager& game = StartGame(ctx, level);
            for (;;) {
                game.OnLevelFinished(true);
                game.Init();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        Trace trace;
        ProgressStore store(trace, path);
        EXPECT_EQ(store.GetInt("Coins"), store.GetInt("Level") * kCoinsPerWin) << "trial " << trial;
    }
}

} // namespace
} // namespace kb
