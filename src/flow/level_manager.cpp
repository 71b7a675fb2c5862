/*
 * Walks through a list of scenes by a stored index, which is read afresh for each load. With an
 * empty list both indexed loads do nothing.
 */
#include "flow/level_manager.h"

#include "engine/core/services.h"
#include "engine/core/scene.h"
#include "engine/platform/progress_store.h"

namespace kb {

void LevelManager::Declare(Declaration<LevelManager>& d) {
    d.Field("lvlNames", &LevelManager::lvlNames, "scene names, in play order")
        .Method("LoadLastSave", &LevelManager::LoadLastSave)
        .Method("LoadNext", &LevelManager::LoadNext)
        .Method("Load", &LevelManager::Load)
        .Method("SaveCurrentLevel", &LevelManager::SaveCurrentLevel);
}

int LevelManager::Stored() const { return GetServices().Progress().GetInt(kSaveKey, 0); }

void LevelManager::OnStart() {
    // Comes before the load, which could otherwise take this loader away with its scene.
    GetScene().KeepOnLoad(Owner());
    LoadLastSave();
}

void LevelManager::LoadLastSave() {
    if (lvlNames.empty()) return;
    int i = Stored();
    // With five names a stored 7 plays the first; the store keeps the 7 until LoadNext writes.
    if (i < 0 || i >= int(lvlNames.size())) i = 0;
    GetScene().LoadSceneInBackground(lvlNames[size_t(i)].name);
}

void LevelManager::LoadNext() {
    if (lvlNames.empty()) return;
    int n = Stored() + 1;
    if (n >= int(lvlNames.size()) || n < 0) n = 0;
    GetServices().Progress().SetInt(kSaveKey, n);
    GetScene().LoadScene(lvlNames[size_t(n)].name);
}

// Leaves the stored index alone, so LoadNext goes on from the old place.
void LevelManager::Load(const std::string& lvlName) { GetScene().LoadScene(lvlName); }

} // namespace kb
