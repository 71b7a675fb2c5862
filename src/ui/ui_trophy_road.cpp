/*
 * Sets every slot of the road from the game's level number before the base class shows the
 * element. Without a game the markers keep their state, and an empty marker reference is passed
 * over.
 */
#include "ui/ui_trophy_road.h"

#include "engine/anim/clip_player.h"
#include "flow/game_manager.h"

namespace kb {
namespace {

void SetActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.Get()) o->SetActive(active);
}

} // namespace

void UITrophyRoad::RoadLevelState::DeclareValue(ValueDeclaration<RoadLevelState>& d) {
    d.Member("_complete", &RoadLevelState::_complete).Member("_current", &RoadLevelState::_current).Member("_next", &RoadLevelState::_next);
}

void UITrophyRoad::Declare(Declaration<UITrophyRoad>& d) {
    d.Field("_uniqueLevel", &UITrophyRoad::_uniqueLevel, "the animation after the last slot")
        .Field("_listLevels", &UITrophyRoad::_listLevels, "the road's slots: {_complete, _current, _next}");
}

void UITrophyRoad::Show() {
    Init();
    UIElement::Show();
}

void UITrophyRoad::Init() {
    const GameManager* game = GameManager::Instance();
    if (!game) return;
    const int slots = int(_listLevels.size());
    // With 4 slots, level 7 gives 7 % 5 = 2: slots 0 and 1 are complete, 2 is current and 3 is
    // next. Level 9 gives 4, past the last index, so no slot is current and the unique animation
    // is enabled.
    const int position = Position(game->LevelNum(), slots);
    for (int i = 0; i < slots; ++i) {
        const RoadLevelState& slot = _listLevels[size_t(i)];
        SetActive(slot._complete, false);
        SetActive(slot._current, false);
        SetActive(slot._next, false);
        SetActive(slot._complete, i < position);
        SetActive(slot._current, i == position);
        SetActive(slot._next, i > position);
    }
    if (ClipPlayer* unique = _uniqueLevel.Get()) unique->SetEnabled(position == slots);
}

} // namespace kb
