/*
 * Maps a won level number to a trophy and a trophy to its reward, computed from the two scene
 * fields with no record of what was already paid. TrophyOfWin's -1 can go straight into RewardOf,
 * which answers it with an empty reward.
 */
#include "flow/trophy_rewards.h"

#include <fmt/format.h>

#include <algorithm>

namespace kb {

void TrophyRewards::Reward::DeclareValue(ValueDeclaration<Reward>& d) {
    d.Member("coins", &Reward::coins).Range(0, 1e6).Member("skin", &Reward::skin).Range(-1, 63);
}

void TrophyRewards::Declare(Declaration<TrophyRewards>& d) {
    d.Field("_levelsPerTrophy", &TrophyRewards::_levelsPerTrophy, "levels from one trophy to the next, the trophy level included")
        .Range(1, 1000)
        .Field("_rewards", &TrophyRewards::_rewards, "each trophy's reward, {coins: N} or {skin: I}, trophy 0 first")
        .Valid(+[](const std::vector<Reward>& rewards) -> std::optional<std::string> {
            // Equal tests mean both or neither were given; skin 0 counts as a scheme.
            for (size_t i = 0; i < rewards.size(); ++i)
                if ((rewards[i].coins > 0) == (rewards[i].skin >= 0))
                    return fmt::format("trophy {} must give either coins or a skin", i);
            // The last reward is the one later trophies repeat: a skin cannot be given twice.
            if (!rewards.empty() && rewards.back().skin >= 0) return std::string("the last trophy's reward must be coins");
            return std::nullopt;
        });
}

int TrophyRewards::TrophyOfWin(int levelNum) const {
    // The zero check must precede the modulo. With 6 levels per trophy, level 5 gives trophy 0,
    // level 6 gives -1, level 11 gives trophy 1.
    if (levelNum < 0 || _levelsPerTrophy < 1 || (levelNum + 1) % _levelsPerTrophy != 0) return -1;
    return (levelNum + 1) / _levelsPerTrophy - 1;
}

TrophyRewards::Reward TrophyRewards::RewardOf(int trophy) const {
    if (_rewards.empty() || trophy < 0) return {};
    // The empty check above keeps size() - 1 from wrapping.
    return _rewards[std::min(size_t(trophy), _rewards.size() - 1)];
}

int TrophyRewards::TrophyGiving(int skin) const {
    // Without the skin >= 0 test, -1 would match the first coin reward.
    for (size_t i = 0; i < _rewards.size(); ++i)
        if (skin >= 0 && _rewards[i].skin == skin) return int(i);
    return -1;
}

} // namespace kb
