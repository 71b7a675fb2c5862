#pragma once
// The level templates of the entry scene: tutorials played once, in order,
// then looping levels for ever.
#include "engine/content/template_ref.h"
#include "engine/core/behaviour.h"
#include "flow/level.h"

#include <vector>

namespace kb {

class LevelsContainer final : public Behaviour {
public:
    static constexpr const char* kTypeName = "LevelsContainer";

    std::vector<TemplateRef> _listTutors; ///< scene: played once, first
    std::vector<TemplateRef> _listLevels; ///< scene: repeat after the tutorials

    static void Declare(Declaration<LevelsContainer>& d) {
        d.Field("_listTutors", &LevelsContainer::_listTutors, "tutorial level templates, in order")
            .Carrying<Level>()
            .Field("_listLevels", &LevelsContainer::_listLevels, "looping level templates")
            .Required() // the game plays these for ever once the tutorials are done
            .Carrying<Level>();
    }

    /// The tutorial at `lvl` while there are tutorials left, else the looping
    /// level at `lvl` mod L (the level number itself, not less the tutorials);
    /// none when there are no looping levels.
    const Template* GetLevelPrefab(int lvl) const;
    /// How many level numbers show every level once: the tutorials, then
    /// one round of the looping levels.
    int Count() const { return static_cast<int>(_listTutors.size() + _listLevels.size()); }
};

} // namespace kb
