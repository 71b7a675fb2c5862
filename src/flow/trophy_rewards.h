#pragma once
// What the trophy at the end of each stretch of the trophy road gives: the
// road is `_levelsPerTrophy` levels long (its slots and the trophy level
// after them), and winning the last level of a stretch for the first time
// pays that stretch's reward: coins, or a colour scheme for the character.
// Trophies past the end of the list repeat its last reward, which is coins
// (a scheme is given once).
#include "engine/core/behaviour.h"
#include "engine/core/scene_instance.h"

#include <vector>

namespace kb {

class TrophyRewards final : public Behaviour {
public:
    static constexpr const char* kTypeName = "TrophyRewards";

    /// One trophy's reward: coins, or a scheme (its index in the colour row).
    struct Reward {
        int coins = 0;
        int skin = -1; ///< -1: none

        static void DeclareValue(ValueDeclaration<Reward>& d);
    };

    int _levelsPerTrophy = 6;     ///< scene: levels from one trophy to the next, the trophy level included
    std::vector<Reward> _rewards; ///< scene: trophy 0 first

    static void Declare(Declaration<TrophyRewards>& d);

    static TrophyRewards* Instance() { return SceneInstance<TrophyRewards>::Get(); }

    /// The trophy a win of level number `levelNum` (from 0) earns, or -1.
    int TrophyOfWin(int levelNum) const;
    /// Trophy `trophy`'s reward (from 0; past the list, the last one).
    Reward RewardOf(int trophy) const;
    /// The trophy that gives scheme `skin`, or -1.
    int TrophyGiving(int skin) const;
    /// How many levels are won when trophy `trophy` has been earned.
    int LevelsWonAt(int trophy) const { return _levelsPerTrophy * (trophy + 1); }

    void OnCreate() override { SceneInstance<TrophyRewards>::Set(*this); }
};

} // namespace kb
