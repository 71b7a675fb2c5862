#include "flow/levels_container.h"

namespace kb {

const Template* LevelsContainer::GetLevelPrefab(int lvl) const {
    const int tutors = static_cast<int>(_listTutors.size());
    const int levels = static_cast<int>(_listLevels.size());
    if (lvl >= 0 && lvl < tutors) return _listTutors[lvl].Get();
    if (levels == 0) return nullptr;
    // A negative stored number (a damaged store) still picks a level.
    int index = lvl % levels;
    if (index < 0) index += levels;
    return _listLevels[index].Get();
}

} // namespace kb
