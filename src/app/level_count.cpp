/*
 * Loads the scenes one after another, in the order SceneNames gives, until one holds a
 * LevelsContainer.
 */
#include "app/level_count.h"

#include "engine/content/content.h"
#include "flow/levels_container.h"

namespace kb {

std::optional<int> CountLevels(const Content& content) {
    for (const std::string& name : content.SceneNames()) {
        Diagnostics ignored; // a broken scene is kickback check's to report
        std::unique_ptr<StoredScene> scene = content.LoadScene(name, ignored, Content::NameCheck::Trust);
        // A scene that fails to load is passed over, and the search continues.
        if (!scene) continue;
        for (const SceneObject* root : scene->Roots())
            if (const LevelsContainer* levels = root->GetBehaviourInChildren<LevelsContainer>(true)) return levels->Count();
    }
    return std::nullopt;
}

} // namespace kb
