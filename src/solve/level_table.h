#pragma once
// The levels as the README's table shows them, read from the content: for
// every level in the order `--level N` counts them, its template, its idea
// (the Level's `idea`), its enemies (every EnemyHealth in it), its look
// (the name of the object that sets its sky, "EnvDusk" read as "dusk") and
// whether its replay must win with margin (the Level's `marginChecked`).
#include <string>
#include <vector>

namespace kb {

class Content;

struct LevelEntry {
    int number = 0;
    std::string templateName; ///< empty when the level's template is missing
    std::string idea;
    int enemies = 0;
    std::string look;
    bool marginChecked = false;
};

/// Empty when the content has no levels container.
std::vector<LevelEntry> ReadLevelTable(const Content& content);

/// The table in Markdown, one row a level, as the README holds it.
std::string MarkdownLevelTable(const std::vector<LevelEntry>& levels);

} // namespace kb
