/*
 * Turns the level templates of the content into plain rows, then rows into Markdown.
 * ReadLevelTable copies what it needs, so its rows hold no pointers into the content, and
 * MarkdownLevelTable works from them alone.
 */
#include "solve/level_table.h"

#include "session/level_count.h"
#include "engine/core/template.h"
#include "enemies/enemy_health.h"
#include "flow/level.h"
#include "props/sky_setter.h"

#include <fmt/format.h>

#include <cctype>

namespace kb {
namespace {

// "EnvDusk" → "dusk": the look's name without the prefix its templates share.
std::string LookOf(const SceneObject& root) {
    const SkySetter* sky = root.GetBehaviourInChildren<SkySetter>(true);
    if (!sky) return "-";
    std::string name = sky->Owner().Name();
    // A name of just "Env" is kept, so the look never becomes empty here.
    if (name.starts_with("Env") && name.size() > 3) name.erase(0, 3);
    // The cast matters: tolower is undefined for a negative char.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

} // namespace

std::vector<LevelEntry> ReadLevelTable(const Content& content) {
    std::vector<LevelEntry> out;
    const std::optional<std::vector<const Template*>> levels = LevelTemplates(content);
    if (!levels) return out;
    for (size_t i = 0; i < levels->size(); ++i) {
        LevelEntry e;
        e.number = int(i) + 1;
        // A missing template still gets its row, so the levels after it keep their numbers: index
        // 4 is level 5 either way.
        if (const Template* t = (*levels)[i]) {
            const SceneObject& root = t->Root();
            e.templateName = t->Name();
            if (const Level* level = root.GetBehaviour<Level>()) {
                e.idea = level->idea;
                e.marginChecked = level->marginChecked;
            }
            e.enemies = int(root.GetBehavioursInChildren<EnemyHealth>(true).size());
            e.look = LookOf(root);
        }
        out.push_back(std::move(e));
    }
    return out;
}

std::string MarkdownLevelTable(const std::vector<LevelEntry>& levels) {
    std::string out = "| # | template | idea | enemies | look |\n|---|---|---|---|---|\n";
    // Empty template names and ideas become "-"; marginChecked is not shown.
    for (const LevelEntry& e : levels)
        out += fmt::format("| {} | {} | {} | {} | {} |\n", e.number, e.templateName.empty() ? "-" : "`" + e.templateName + "`",
                           e.idea.empty() ? "-" : e.idea, e.enemies, e.look);
    return out;
}

} // namespace kb
