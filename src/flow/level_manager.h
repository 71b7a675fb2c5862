#pragma once
// A loader over a list of scene names with the index of the one to play
// kept in the progress store under "LvlSave" (0 when absent). When its
// scene starts it survives scene loads and loads the stored scene in the
// background. The game's own levels are templates in one scene; this
// loader serves a game made of one scene per level.
#include "engine/content/scene_name.h"
#include "engine/core/singleton.h"

#include <string>
#include <vector>

namespace kb {

class LevelManager final : public Singleton<LevelManager> {
public:
    static constexpr const char* kTypeName = "LevelManager";
    static constexpr const char* kSaveKey = "LvlSave";

    std::vector<SceneName> lvlNames; ///< scene: scene names, in play order

    static void Declare(Declaration<LevelManager>& d);

    /// Loads the stored entry in the background; an index outside the list loads the first name.
    void LoadLastSave();
    /// Stores the next index (0 after the last) and loads that scene.
    void LoadNext();
    void Load(const std::string& lvlName);
    /// Progress is stored by LoadNext; nothing is left to save here.
    void SaveCurrentLevel() {}

    void OnStart() override;

private:
    int Stored() const;
};

} // namespace kb
