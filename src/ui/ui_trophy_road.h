#pragma once
// The trophy road: a row of level slots that repeats every (slot count + 1)
// levels. Passed slots show their complete marker, the slot of the current
// position its current marker, later slots their next marker; the position
// after the last slot shows every slot complete and switches on the
// unique-level animation. Set from the level number each time it is shown.
#include "ui/ui_element.h"

#include <vector>

namespace kb {

class ClipPlayer;

class UITrophyRoad final : public UIElement {
public:
    static constexpr const char* kTypeName = "UITrophyRoad";

    /// One slot's markers.
    struct RoadLevelState {
        Ref<SceneObject> _complete; ///< a slot already passed
        Ref<SceneObject> _current;  ///< the slot of the current position
        Ref<SceneObject> _next;     ///< a slot still ahead

        static void DeclareValue(ValueDeclaration<RoadLevelState>& d);
    };

    Ref<ClipPlayer> _uniqueLevel;             ///< scene: enabled only after the last slot
    std::vector<RoadLevelState> _listLevels;  ///< scene: the slots, in road order

    static void Declare(Declaration<UITrophyRoad>& d);

    /// The road position of a level number: its remainder by (slots + 1).
    static int Position(int levelNum, int slots) { return levelNum % (slots + 1); }

    void Show() override;

private:
    void Init();
};

} // namespace kb
