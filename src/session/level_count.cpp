/*
 * Finds the level list by loading the content's scenes one by one until a LevelsContainer turns
 * up.
 */
#include "session/level_count.h"

#include "engine/content/content.h"
#include "flow/levels_container.h"

namespace kb {

std::optional<std::vector<const Template*>> LevelTemplates(const Content& content) {
    for (const std::string& name : content.SceneNames()) {
        Diagnostics ignored; // a broken scene is kickback check's to report
        std::unique_ptr<StoredScene> scene = content.LoadScene(name, ignored, Content::NameCheck::Trust);
        // A scene that does not load is passed over, and the search goes on with the next.
        if (!scene) continue;
        for (const SceneObject* root : scene->Roots())
            if (const LevelsContainer* levels = root->GetBehaviourInChildren<LevelsContainer>(true)) {
                // The first container ends the search even when it is empty, so CountLevels then
                // gives 0 rather than none.
                std::vector<const Template*> out;
                for (int level = 0; level < levels->Count(); ++level) out.push_back(levels->GetLevelPrefab(level));
                return out;
            }
    }
    return std::nullopt;
}

std::optional<int> CountLevels(const Content& content) {
    const std::optional<std::vector<const Template*>> levels = LevelTemplates(content);
    if (!levels) return std::nullopt;
    return int(levels->size());
}

} // namespace kb
